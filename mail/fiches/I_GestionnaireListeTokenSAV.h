// The manager of the temporary accesses to the user's database granted to the maker's support:
// it fills the list the user revokes them from and applies the revocations. No implementation
// exists in this program; a caller that has one hands it to the support letter.
#pragma once
#include "platform/base/Interface.h"

class TTableAffTokenSAV;

struct IGestionnaireListeTokenSAV : IInterface {
  DECLARE_IID(IInterface, "{AA3AF4F6-681B-423D-9E85-857E78E80193}");
  // Fills the table with the current accesses.
  virtual void Remplir(TTableAffTokenSAV &ATable) = 0;
  // Applies the statuses of the table: records marked supprime are revoked.
  virtual void Appliquer(TTableAffTokenSAV &ATable) = 0;
  // Whether the letter offers the revocation link.
  virtual bool ProposerRevocation() = 0;
};
