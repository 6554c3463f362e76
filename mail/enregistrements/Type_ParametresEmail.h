// What a batch send needs: the sending method, the converter and the send protection, each
// possibly nil.
#pragma once
#include "mail/enregistrements/I_EnvoiEMail.h"

struct TypeParametresEmail {
  ComPtr<IMethodeEnvoiEMail> MethodeEnvoiEMail;
  ComPtr<IConvertisseurEMail> ConvertisseurEMail;
  ComPtr<IProtectionEnvoi> ProtectionEnvoi;

  // True without a method, or when the method says it cannot send.
  bool ParametresIncomplets() const;
};
