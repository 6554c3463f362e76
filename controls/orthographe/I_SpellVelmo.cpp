/*
 * Holds the slot through which the spell checker service is found, saves a dictionary's words to
 * its file and composes the message for a language that failed to load. Init fills the slot and
 * arranges its release, and TryGet hands out a counted reference.
 */
#include "controls/orthographe/I_SpellVelmo.h"

#include "core/objets/ClasseFinalisable.h"
#include "platform/base/Format.h"
#include "platform/orthographe/DictionnairePersonnel.h"

RESOURCESTRING(I_SpellVelmo_RS_SpellCheckerNotSupported_l1,
               u"Le chargement du correcteur pour la langue « %s » a échoué.");
RESOURCESTRING(I_SpellVelmo_RS_SpellCheckerNotSupported_l2,
               u"Soit la langue a été installée sans son module de correcteur orthographique soit "
               u"des mises à jour sont en attente.");
RESOURCESTRING(I_SpellVelmo_RS_SpellCheckerNotSupported_l3,
               u"Rendez-vous dans les <a href=\"%s\">Paramètres des langues</a> du système pour "
               u"régler le problème.");

void TFileDicObj::SaveDic() {
  EnregistrerDictionnairePersonnel(FilePath, DicFileHeaderLangID, FileLines);
  // Reached only when the write did not raise, so a failed save leaves the dictionary marked for
  // another try.
  Modified = false;
}

namespace {
ComPtr<IVelmoSpellChecker> &ServiceCorrecteurVelmo() {
  static ComPtr<IVelmoSpellChecker> service;
  return service;
}
}  // namespace

// AService is overwritten in both cases: an empty slot leaves it null.
bool TSpellVelmo::TryGet(ComPtr<IVelmoSpellChecker> &AService) {
  AService = ServiceCorrecteurVelmo();
  return bool(AService);
}

void TSpellVelmo::Init(const ComPtr<IVelmoSpellChecker> &AService) {
  // Registers the finaliser at the first call only; later calls just replace the service.
  static const bool enregistre = [] {
    TClasseFinalisable::EnregistrerFinalisation(&TSpellVelmo::Finaliser, cfFinalisationPrecoce);
    return true;
  }();
  (void)enregistre;
  ServiceCorrecteurVelmo() = AService;
}

void TSpellVelmo::SetNil() {
  ServiceCorrecteurVelmo() = nullptr;
}

QString TGenHTML::SpellCheckerNotSupported(const QString &ALangue, const QString &AParametreWnd) {
  return Format(I_SpellVelmo_RS_SpellCheckerNotSupported_l1, ALangue) + QStringLiteral("<br />") +
         QString(I_SpellVelmo_RS_SpellCheckerNotSupported_l2) + QStringLiteral("<br />") +
         Format(I_SpellVelmo_RS_SpellCheckerNotSupported_l3, AParametreWnd);
}
