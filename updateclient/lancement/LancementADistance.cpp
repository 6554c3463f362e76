/*
 * Reads the start-up switches from the command line and works out from them, and from the drive of
 * the executable's folder, how the process was started. The static functions forward to a single
 * object, built on the first question, so the command line is read for the switches just once. The
 * command line of the first start is put together again at each call.
 */
#include "updateclient/lancement/LancementADistance.h"

#include <memory>

#include <QStringList>

#include "core/parametres/UtilitairesSysteme.h"
#include "core/texte/LigneDeCommande.h"
#include "core/texte/QvPath.h"

namespace {

const QString KDebugSimulerDistant = QStringLiteral("DebugSimulerDistant");
const QString KCopieLocale = QStringLiteral("CopieLocale");
const QString KExeOriginal = QStringLiteral("ExeOriginal");
const QString KContexte = QStringLiteral("Contexte");

std::unique_ptr<TLancementADistance> GLancement;

}  // namespace

TLancementADistance::TLancementADistance() {
  FDebugSimulerDistant = TLigneDeCommande::ParametrePresent(KDebugSimulerDistant);
  FEstInitialementLanceSurDisqueDistant = TLigneDeCommande::ParametrePresent(KCopieLocale);
  TLigneDeCommande::ValeurParam(KExeOriginal, FExeOriginalDistant);
}

bool TLancementADistance::EstLanceSurDisqueDistant() const {
  // The answer is kept after the first call. With the debug switch the drive is not queried at
  // all.
  if (!FEstLanceSurDisqueDistant)
    FEstLanceSurDisqueDistant =
        FDebugSimulerDistant || TQvPartition::EstDisqueDistant(TPath::DossierBin());
  return *FEstLanceSurDisqueDistant;
}

QString TLancementADistance::LigneDeCommandeOriginale() const {
  QString resultat = FExeOriginalDistant + u' ';
  const QStringList parametres = TLigneDeCommande::TousLesParametres();
  // With parameters "-CopieLocale -ExeOriginal S:\a.exe -x" the result is "S:\a.exe -x " with its
  // closing blank.
  for (qsizetype i = 0; i < parametres.size(); ++i) {
    const QString &p = parametres[i];
    if (TLigneDeCommande::EstCommutateur(p, KCopieLocale)) continue;
    if (TLigneDeCommande::EstCommutateur(p, KExeOriginal) ||
        TLigneDeCommande::EstCommutateur(p, KContexte)) {
      ++i;  // its value goes with it
      continue;
    }
    resultat += p + u' ';
  }
  return resultat;
}

TLancementADistance &TSingletonLancementADistance::GetLancementADistance() {
  if (!GLancement) {
    GLancement = std::make_unique<TLancementADistance>();
    // Registered only when an object is built, so a question asked after Finaliser builds and
    // registers anew.
    EnregistrerFinalisation<TSingletonLancementADistance>(cfFinalisationPrecoce);
  }
  return *GLancement;
}

bool TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant() {
  return GetLancementADistance().EstInitialementLanceSurDisqueDistant();
}

QString TSingletonLancementADistance::ExeOriginalDistant() {
  return GetLancementADistance().ExeOriginalDistant();
}

QString TSingletonLancementADistance::LigneDeCommandeOriginale() {
  return GetLancementADistance().LigneDeCommandeOriginale();
}

void TSingletonLancementADistance::Finaliser() {
  GLancement.reset();
}
