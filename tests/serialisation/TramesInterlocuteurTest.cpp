// The frame payloads and the routing information as a peer may send them: lengths and counts
// checked before anything is read or allocated.
#include <gtest/gtest.h>

#include "serialisation/InfoRoutage.h"
#include "serialisation/TramesInterlocuteur.h"
#include "tests/serialisation/ErreurLevee.h"

using namespace Qt::StringLiterals;

namespace trames_essai {
TBytes Entier(int32_t v) {
  TBytes r;
  AjouterEntier32(r, v);
  return r;
}
const TGUID GuidService = TGUID::FromLiteral("{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}");
const Erreur RequeteIncorrecte{u"EExceptionSerialisable"_s, u"La requête a un format incorrect."_s};
const Erreur ReponseIncorrecte{u"EExceptionSerialisable"_s, u"La réponse a un format incorrect."_s};
const Erreur InfoIncorrecte{u"EExceptionMauvaisFormatInfoRoutage"_s,
                            u"Les informations de routage ont un format incorrect"_s};
const Erreur Aucune{u"aucune"_s, {}};

// A request payload with the declared lengths P and A followed by ASuite bytes.
TBytes Requete(int32_t P, int32_t A, const TBytes &ASuite) {
  return GuidService.ToBytes() + Entier(7) + Entier(P) + Entier(A) + ASuite;
}
}  // namespace trames_essai

using namespace trames_essai;

TEST(TramesInterlocuteur, LesLongueursDesChargesSontVerifieesAvantLaLecture) {
  struct Cas {
    const char *nom;
    std::function<void()> lire;
    Erreur attendue;
  };
  const Cas cas[] = {
      {"requête de 27 octets", [] { LireRequeteTrame(Requete(0, 0, {}).left(27)); },
       RequeteIncorrecte},
      {"requête de 40 octets déclarant 8 et 8",
       [] { LireRequeteTrame(Requete(8, 8, TBytes(12, 'x'))); }, RequeteIncorrecte},
      {"P = 4 et A = -4 dans 28 octets", [] { LireRequeteTrame(Requete(4, -4, {})); },
       RequeteIncorrecte},
      {"P négatif compensé par A", [] { LireRequeteTrame(Requete(-8, 12, TBytes(4, 'x'))); },
       RequeteIncorrecte},
      {"P et A au maximum",
       [] { LireRequeteTrame(Requete(0x7FFFFFFF, 0x7FFFFFFF, TBytes(2, 'x'))); },
       RequeteIncorrecte},
      {"requête exacte", [] { LireRequeteTrame(Requete(2, 1, TBytes(3, 'x'))); }, Aucune},
      {"réponse de 4 octets", [] { LireReponseTrame(TBytes(4, '\0')); }, ReponseIncorrecte},
      {"réponse de longueur -1", [] { LireReponseTrame(TBytes(1, '\0') + Entier(-1)); },
       ReponseIncorrecte},
      {"réponse plus longue que déclarée",
       [] { LireReponseTrame(TBytes(1, '\0') + Entier(0) + "x"); }, ReponseIncorrecte},
      {"clé de 19 octets", [] { LireCleSessionTrame(TBytes(19, '\0')); }, ReponseIncorrecte},
      {"clé de longueur négative",
       [] { LireCleSessionTrame(GuidService.ToBytes() + Entier(-4) + TBytes(4, 'k')); },
       ReponseIncorrecte},
      {"fermeture de 15 octets", [] { LireFermetureTrame(TBytes(15, '\0')); }, ReponseIncorrecte},
      {"fermeture de 17 octets", [] { LireFermetureTrame(TBytes(17, '\0')); }, ReponseIncorrecte},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(ErreurDe(c.lire), c.attendue);
  }
}

TEST(TramesInterlocuteur, ChaqueChargeSeRelitTelleQuEcrite) {
  const TRequeteTrame r = LireRequeteTrame(EcrireRequeteTrame(GuidService, -1, "abc", "zz"));
  EXPECT_EQ(r.GuidService, GuidService);
  EXPECT_EQ(r.IndiceMethode, -1);
  EXPECT_EQ(r.Parametres, "abc");
  EXPECT_EQ(r.DonneesAnnexes, "zz");
  // Exactly 5 bytes with L = 0: an empty result.
  const TReponseTrame vide = LireReponseTrame(EcrireReponseTrame(0, {}));
  EXPECT_EQ(EcrireReponseTrame(0, {}).size(), 5);
  EXPECT_EQ(vide.Statut, 0);
  EXPECT_TRUE(vide.Donnees.isEmpty());
  EXPECT_EQ(LireReponseTrame(EcrireReponseTrame(1, "e")).Statut, 1);
  const TCleSessionTrame cle = LireCleSessionTrame(EcrireCleSessionTrame(GuidService, "clé"));
  EXPECT_EQ(cle.IdDestinataire, GuidService);
  EXPECT_EQ(cle.Cle, "clé");
  EXPECT_EQ(LireFermetureTrame(EcrireFermetureTrame(GuidService)), GuidService);
}

TEST(InfoRoutage, UneEntreeEtSonItineraireSeRelisentTelsQuEcrits) {
  TypeInfoInterlocuteursConnectesPortableEtDeclarant info;
  info.IdInterlocuteurDeclarant = TGUID::Nouveau();
  TypeInfoInterlocuteurConnectePortable e;
  e.Identifiant = TGUID::Nouveau();
  e.IdCible = TGUID::Nouveau();
  e.IdInterlocuteurOrig = TGUID::Nouveau();
  e.Fonctions = 5;
  e.InfoProtection = "<doc/>";
  e.IdIsolation = TGUID::Nouveau();
  e.InfoItineraire = {{u"étape"_s, true, TGUID::Nouveau(), nullptr},
                      {u"canal"_s, false, {}, nullptr}};
  info.InfoConnectes = {e, {}};
  const auto lu = LireInfoRoutage(EcrireInfoRoutage(info));
  EXPECT_EQ(lu.IdInterlocuteurDeclarant, info.IdInterlocuteurDeclarant);
  ASSERT_EQ(lu.InfoConnectes.size(), 2u);
  const auto &l = lu.InfoConnectes[0];
  EXPECT_EQ(l.Identifiant, e.Identifiant);
  EXPECT_EQ(l.IdCible, e.IdCible);
  EXPECT_EQ(l.IdInterlocuteurOrig, e.IdInterlocuteurOrig);
  EXPECT_EQ(l.Fonctions, 5);
  EXPECT_EQ(l.InfoProtection, "<doc/>");
  EXPECT_EQ(l.IdIsolation, e.IdIsolation);
  ASSERT_EQ(l.InfoItineraire.size(), 2u);
  EXPECT_EQ(l.InfoItineraire[0].Nom, u"étape"_s);
  EXPECT_TRUE(l.InfoItineraire[0].EstInterlocuteur);
  EXPECT_EQ(l.InfoItineraire[0].IDInterlocuteur, e.InfoItineraire[0].IDInterlocuteur);
  EXPECT_FALSE(l.InfoItineraire[1].EstInterlocuteur);
}

// Every count, string and array is bounded by the bytes left, not only the entry count.
TEST(InfoRoutage, ToutNombreOuLongueurAuDelaDesOctetsRecusEstRefuse) {
  const TBytes guid(16, '\1');
  // The fixed part of one entry: four GUIDs and Fonctions.
  const TBytes debutEntree = guid + guid + guid + guid + Entier(0);
  const TBytes entete = Entier(2) + guid + Entier(1);
  struct Cas {
    const char *nom;
    TBytes octets;
    Erreur attendue;
  };
  const Cas cas[] = {
      {"format 3", Entier(3) + guid + Entier(0), InfoIncorrecte},
      {"aucune entrée", Entier(2) + guid + Entier(0), Aucune},
      {"plus d'entrées que d'octets", Entier(2) + guid + Entier(1000), InfoIncorrecte},
      {"nombre d'entrées négatif", Entier(2) + guid + Entier(-1), InfoIncorrecte},
      {"protection plus longue que le reste",
       entete + debutEntree + Entier(0x7FFFFFF0) + TBytes(64, '\0'), InfoIncorrecte},
      {"protection de longueur négative", entete + debutEntree + Entier(-2) + TBytes(64, '\0'),
       InfoIncorrecte},
      {"étapes plus nombreuses que les octets",
       entete + debutEntree + Entier(0) + guid + Entier(100000), InfoIncorrecte},
      {"nom d'étape trop long",
       entete + debutEntree + Entier(0) + guid + Entier(1) + Entier(0x40000000) + "x",
       InfoIncorrecte},
      {"identifiant d'étape tronqué",
       entete + debutEntree + Entier(0) + guid + Entier(1) + Entier(0) + TBytes(1, '\1') + "abc",
       InfoIncorrecte},
      {"entrée complète", entete + debutEntree + Entier(0) + guid + Entier(0), Aucune},
      {"tronqué dans l'en-tête", Entier(2) + TBytes(5, '\0'), InfoIncorrecte},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    EXPECT_EQ(ErreurDe([&] { (void)LireInfoRoutage(c.octets); }), c.attendue);
  }
}
