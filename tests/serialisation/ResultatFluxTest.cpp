// Several objects of mixed classes through one formatter, as a peer's stream carries them: each
// comes back under its own class whichever classes came before it (names of one length among
// them, more of them than a reader keeps), and a read cut short anywhere in the nesting leaves
// the formatter free of the references it took.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include <QBuffer>

#include "platform/base/Exceptions.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "tests/serialisation/ClassesResultats.h"

namespace {
// Results of nine classes whose names differ in their last byte only, more than a reader keeps
// names of.
template <int N>
class TResultatNumero : public TResultat {
 public:
  using TResultat::TResultat;
};

template <int... N>
void EnregistrerNumeros(std::integer_sequence<int, N...>) {
  ComPtr<IMetaInfoClasse> meta;
  (TObjetSerialisable::ObtenirMetaInfoClasse(
       EnregistrerClasseSerialisable<TResultatNumero<N + 1>, TResultat>(
           ("TResultat" + std::to_string(N + 1)).c_str()),
       meta),
   ...);
}

void Preparer() {
  static const bool fait = [] {
    PreparerClassesResultats();
    EnregistrerNumeros(std::make_integer_sequence<int, 9>());
    return true;
  }();
  (void)fait;
}

template <int N>
ComPtr<IResultat> Numero() {
  return ComPtr<IResultat>(static_cast<IResultat *>(Creer<TResultatNumero<N>>(true)));
}

// What a result is, as read back: its class's name, its message and what it holds, depth first.
QString Forme(const ComPtr<IResultat> &r) {
  QString message;
  r->GetMessage(message);
  ComPtr<IMetaInfoClasse> meta;
  Supports<IAvecMetaInfoClasse>(r)->GetMetaInfoClasse(meta);
  QString f;
  meta->GetNom(f);
  f += u'(' + message;
  IResultats enfants;
  r->GetResultats(enfants);
  for (const auto &e : enfants) f += u' ' + Forme(e);
  return f + u')';
}

ComPtr<IResultat> Annulation(const QString &message) {
  return Supports<IResultat>(TErreurAnnulation::Creer(message));
}
ComPtr<IResultat> Erreur(const QString &message) {
  return Supports<IResultat>(TErreur::Creer(message));
}
ComPtr<IResultat> Resultat() {
  return ComPtr<IResultat>(static_cast<IResultat *>(Creer<TResultat>(true)));
}

// Classes alternating at every level, the same class twice in a row, and a class coming back
// after others.
ComPtr<IResultat> ArbreMele(const QString &suffixe) {
  auto racine = Resultat();
  auto e1 = Erreur(QStringLiteral("é1") + suffixe);
  Annulation(QStringLiteral("a1") + suffixe)->AjouterDans(e1);
  Resultat()->AjouterDans(e1);
  Erreur(QStringLiteral("e2") + suffixe)->AjouterDans(e1);
  racine->AjouterSousResultat(e1);
  racine->AjouterSousResultat(Annulation(QStringLiteral("a2") + suffixe));
  racine->AjouterSousResultat(Annulation(QStringLiteral("a3") + suffixe));
  racine->AjouterSousResultat(Resultat());
  for (const auto &n : {Numero<1>(), Numero<9>(), Numero<2>(), Numero<8>(), Numero<3>(),
                        Numero<7>(), Numero<4>(), Numero<6>(), Numero<5>(), Numero<1>()}) {
    racine->AjouterSousResultat(n);
    racine->AjouterSousResultat(Erreur(suffixe));
  }
  return racine;
}
}  // namespace

// Two trees in one stream, written by one formatter and read by another: the second of each
// pair meets the names the first has already written or read.
TEST(ResultatsFlux, DesClassesMeleesSeRelisentChacuneSousLaSienneDansUnMemeFlux) {
  Preparer();
  const ComPtr<IResultat> arbres[] = {ArbreMele(QStringLiteral("x")),
                                      ArbreMele(QStringLiteral("y"))};
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *ecrivain = Creer<TBinaryFormatter>(&tampon);
  for (const auto &a : arbres) ecrivain->WriteInterface(a, TFSTout::Classe());
  ecrivain->Free();

  tampon.seek(0);
  auto *lecteur = Creer<TBinaryFormatter>(&tampon);
  for (const auto &a : arbres) {
    ComPtr<IInterface> lu;
    lecteur->ReadInterface(TFSTout::Classe(), lu);
    const auto r = Supports<IResultat>(lu);
    ASSERT_TRUE(r);
    EXPECT_EQ(Forme(r), Forme(a));
  }
  EXPECT_TRUE(tampon.atEnd());
  lecteur->Free();
  EXPECT_TRUE(Forme(arbres[0]).startsWith(
      QStringLiteral("TRESULTAT( TERREUR(é1x TERREURANNULATION(a1x) TRESULTAT() TERREUR(e2x)) "
                     "TERREURANNULATION(a2x) TERREURANNULATION(a3x) TRESULTAT() TRESULTAT1() "
                     "TERREUR(x) TRESULTAT9() TERREUR(x) TRESULTAT2()")));
}

// Every cut of the stream, inside names, counts and messages at every depth: the read is
// refused, and the formatter, which lent itself to the objects being read, can be freed.
TEST(ResultatsFlux, UneLectureCoupeeNImporteOuRendLeFormateurLibre) {
  Preparer();
  QBuffer complet;
  complet.open(QIODevice::ReadWrite);
  auto *ecrivain = Creer<TBinaryFormatter>(&complet);
  ecrivain->WriteInterface(ArbreMele(QString()), TFSTout::Classe());
  ecrivain->Free();
  const QByteArray octets = complet.data();
  for (qsizetype taille = 1; taille < octets.size(); ++taille) {
    SCOPED_TRACE(taille);
    QBuffer coupe;
    coupe.setData(octets.left(taille));
    coupe.open(QIODevice::ReadOnly);
    auto *lecteur = Creer<TBinaryFormatter>(&coupe);
    ComPtr<IInterface> lu;
    EXPECT_THROW(lecteur->ReadInterface(TFSTout::Classe(), lu), Exception);
    EXPECT_EQ(lecteur->GetCompteurReferences(), 0);
    EXPECT_NO_THROW(lecteur->Free());
  }
}
