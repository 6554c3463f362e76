// Frames an interlocutor receives from a channel: the first byte gives the bits' low part, the
// next ones the exchange identifier and which of its own, an unknown or the routing identifier
// the source and the target are; the rest is the payload.
// Property: a frame is delivered or refused with the framework's exception; nothing else
// escapes, no length read from the payload reads past it, and the interlocutor stays usable.
#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/serialisation/EnregistrementsInterlocuteur.h"
#include "platform/base/Exceptions.h"
#include "serialisation/interlocuteur/Interlocuteur.h"
#include "serialisation/interlocuteur/ServicesProxies.h"

namespace {
class TEmetteurFuzz final : public TObjetInterfacable, public IIntermediaire {
  INTERFACES_OBJET(TEmetteurFuzz, TObjetInterfacable, IIntermediaire);

 public:
  TEmetteurFuzz() : TObjetInterfacable(true) {}
  void GetNom(QString &ANom) override { ANom = QStringLiteral("fuzz"); }
  void Transmettre(const ComPtr<IIntermediaire> &, const TGUID &, const TGUID &, int32_t, int32_t,
                   const TBytes &) override {}
};

const int32_t BitsConnus[] = {AutAnnonce,
                              AutRetrait,
                              AutSonde,
                              AutRequete,
                              AutReponse,
                              AutCleSession,
                              AutFermeture,
                              AutNotification | AutRequete,
                              AutCallback | AutRequete | AutSansReponse,
                              AutTrameSysteme};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::InitialiserInterlocuteur();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille < 3) return 0;
  const ComPtr<IInterlocuteur> interlocuteur(static_cast<IInterlocuteur *>(Creer<TInterlocuteur>(
      0, nullptr, nullptr, false, TGUID(), nullptr, false, TGUID(), TGUID())));
  const ComPtr<IIntermediaire> emetteur(Creer<TEmetteurFuzz>());
  TGUID propre;
  interlocuteur->GetIdentifiant(propre);
  const TGUID ids[] = {propre, IdDestinationRoutage,
                       TGUID::FromLiteral("{11111111-2222-3333-4444-555555555555}"), TGUID()};
  const int32_t bits = BitsConnus[donnees[0] % std::size(BitsConnus)] | ((donnees[0] & 0xF0) << 4);
  const int32_t echange = static_cast<int8_t>(donnees[1]);
  const TGUID source = ids[donnees[2] & 3], cible = ids[(donnees[2] >> 2) & 3];
  try {
    interlocuteur->Transmettre(emetteur, source, cible, echange, bits,
                               fuzz::Octets(donnees + 3, taille - 3));
  } catch (const Exception &) {
  }
  fuzz::Verifier(interlocuteur->EstActif(), "l'interlocuteur reste actif");
  interlocuteur->SetActif(false);
  return 0;
}
