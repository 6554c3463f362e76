// The standard converter: turns the HTML mails of a batch into the SMTP mails the method sends,
// with one date for the whole batch, the sender account (or the method's identity, the account
// then named "<account> via <identity>" and answering to the account's own address), and, when
// the account keeps a copy of what it sends, each mail followed by its copy to the copies address.
#pragma once
#include "core/objets/ObjetInterfacable.h"
#include "mail/enregistrements/I_EnvoiEMail.h"
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(ConvertisseurEMail_RS_Via_SS);

// What a kept copy's identifier adds to the identifier of its mail.
extern const QString SuffixeIdentifiantCopieConservation;

// Whether the batch is made of mails each followed by its kept copy, as the converter makes them.
bool LotAvecCopiesConservation(const TypeCourriersSmtp &ACourriers);

class TInstanciateurConvertisseurStandard final : public TObjetInterfacable,
                                                  public IInstanciateurConvertisseurEMail {
  INTERFACES_OBJET(TInstanciateurConvertisseurStandard, TObjetInterfacable,
                   IInstanciateurConvertisseurEMail);

 public:
  TInstanciateurConvertisseurStandard() : TObjetInterfacable(true) {}
  void CreerConvertisseur(const TypeParametresSmtp &AParametres,
                          ComPtr<IConvertisseurEMail> &AConvertisseur) override;
};

class TConvertisseurEMail final : public TObjetInterfacable, public IConvertisseurEMail {
  INTERFACES_OBJET(TConvertisseurEMail, TObjetInterfacable, IConvertisseurEMail);

 public:
  explicit TConvertisseurEMail(const TypeParametresSmtp &AParametres)
      : TObjetInterfacable(true), FParametresSmtp(AParametres.Dupliquer()) {}

  // Finalises every mail with the batch's date and then empties its parts (the texts are all
  // that is kept); the HTML mails stay in the list. ASansCopie: no kept copies for this batch.
  void Convertir(const TypeListeCourriersHtml &ACourriers,
                 const TypeNomEtAdresseEMail &AExpediteurMethode, bool ASansCopie,
                 TypeCourriersSmtp &ACourriersSmtp) override;

 private:
  TypeParametresSmtp FParametresSmtp;
};
