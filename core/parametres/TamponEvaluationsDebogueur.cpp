#include "core/parametres/TamponEvaluationsDebogueur.h"

#include <map>
#include <memory>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(TamponEvaluationsDebogueur_RS_DejaDetruit,
               u"Le tampon d'évaluations a déjà été détruit.");
RESOURCESTRING(TamponEvaluationsDebogueur_RS_ElementIntrouvable, u"Elément introuvable");

namespace {
struct TTampon {
  std::map<int, QString> Textes;
  int Compteur = 1;
};

// Created at the first use from any thread (the lock itself is a static of the program, so
// the creation needs no care about which thread comes first).
TMutex GVerrou;
std::unique_ptr<TTampon> GTampon VELMO_GUARDED_BY(GVerrou);
bool GDetruit VELMO_GUARDED_BY(GVerrou) = false;

TTampon &Tampon() VELMO_REQUIRES(GVerrou) {
  if (GDetruit) throw Exception(LoadResString(TamponEvaluationsDebogueur_RS_DejaDetruit));
  if (!GTampon) {
    GTampon = std::make_unique<TTampon>();
    TClasseFinalisable::EnregistrerFinalisation<TTamponEvaluationsDebogueur>(cfFinalisationPrecoce);
  }
  return *GTampon;
}

const QString &Texte(TTampon &ATampon, int AIndice) {
  const auto it = ATampon.Textes.find(AIndice);
  if (it == ATampon.Textes.end())
    throw EListError(LoadResString(TamponEvaluationsDebogueur_RS_ElementIntrouvable));
  return it->second;
}
}  // namespace

int TTamponEvaluationsDebogueur::AjouterEvaluation(const QString &AEvaluation) {
  TVerrou l(GVerrou);
  TTampon &t = Tampon();
  if (AEvaluation.isEmpty()) return 0;
  const int cle = t.Compteur++;
  t.Textes.emplace(cle, AEvaluation);
  return cle;
}

QString TTamponEvaluationsDebogueur::GetEvaluation(int AIndice) {
  TVerrou l(GVerrou);
  TTampon &t = Tampon();
  if (AIndice == 0) return QString();
  // A deep copy: QString's shared buffer would otherwise tie the caller's copy to ours.
  const QString &s = Texte(t, AIndice);
  return QString(s.constData(), s.size());
}

int TTamponEvaluationsDebogueur::TailleEvaluation(int AIndice) {
  TVerrou l(GVerrou);
  TTampon &t = Tampon();
  if (AIndice == 0) return 2;
  const QString &s = Texte(t, AIndice);
  return static_cast<int>(s.size() + s.count(u'\'') + 2);
}

void TTamponEvaluationsDebogueur::Finaliser() {
  TVerrou l(GVerrou);
  GTampon.reset();
  GDetruit = true;
}
