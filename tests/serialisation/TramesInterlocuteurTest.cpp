// The frame payloads and the routing information as a peer may send them: lengths and counts
// checked before anything is read or allocated.
#include <gtest/gtest.h>

#include "serialisation/chiffrement/ChiffreurSymetrique.h"
#include "serialisation/communication/IntermediaireServiceCommunication.h"
#include "serialisation/interlocuteur/InfoRoutage.h"
#include "serialisation/interlocuteur/TramesInterlocuteur.h"
#include "tests/serialisation/ErreurLevee.h"

using namespace Qt::StringLiterals;

namespace trames_essai {
// Gives the four bytes AjouterEntier32 appends for v, so that a case can declare any length or
// count, negative ones included.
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
// What an accepted case expects, so that accepted and refused input go through the same
// comparison.
const Erreur Aucune{u"aucune"_s, {}};

// A request payload with the declared lengths P and A followed by ASuite bytes.
TBytes Requete(int32_t P, int32_t A, const TBytes &ASuite) {
  // The fixed part takes 16 + 4 + 4 + 4 = 28 bytes, 7 being the method index. ASuite is appended
  // without being measured, which lets the declared lengths disagree with what follows.
  return GuidService.ToBytes() + Entier(7) + Entier(P) + Entier(A) + ASuite;
}
}  // namespace trames_essai

using namespace trames_essai;

TEST(TramesInterlocuteur, LesLongueursDesChargesSontVerifieesAvantLaLecture) {
  struct Cas {
    const char *nom;
    // Held as a function so that the reading happens inside ErreurDe, not while the table is
    // built.
    std::function<void()> lire;
    Erreur attendue;
  };
  // The sizes sit on the limits: 27 is one byte short of the fixed 28, and 8 + 8 needs 44 bytes
  // where 40 came. The pairs 4 and -4, or -8 and 12, add up to exactly the bytes present, so a
  // check of the sum alone would let them through. Two lengths of 0x7FFFFFFF wrap to -2 in 32
  // bits. A response needs 1 + 4 bytes before its data, a session key 16 + 4, and a closing frame
  // is exactly 16, neither 15 nor 17.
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
  // The two texts have different lengths, 3 and 2, so swapping the lengths or the parts would
  // show. The index -1 checks that the sign survives.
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
  // A status of 1 is handed back as a value; reading such a response raises nothing.
  EXPECT_EQ(LireReponseTrame(EcrireReponseTrame(1, "e")).Statut, 1);
  const TCleSessionTrame cle = LireCleSessionTrame(EcrireCleSessionTrame(GuidService, "clé"));
  EXPECT_EQ(cle.IdDestinataire, GuidService);
  EXPECT_EQ(cle.Cle, "clé");
  EXPECT_EQ(LireFermetureTrame(EcrireFermetureTrame(GuidService)), GuidService);
}

// A payload is handed on as the frame's own bytes (a megabyte is not copied at each step), yet
// behaves as a copy: writing to it leaves the frame alone, and one read from bytes the frame only
// refers to outlives them.
TEST(TramesInterlocuteur, UneChargeLuePartageLesOctetsDeLaTrameSansEnDependre) {
  const TBytes reponse = EcrireReponseTrame(0, TBytes(4096, 'r'));
  TBytes donnees = LireReponseTrame(reponse).Donnees;
  // The data starts after the status byte and the four-byte length, hence 5. This must be checked
  // before the write below, which gives donnees its own storage.
  EXPECT_EQ(donnees.constData(), reponse.constData() + 5);
  donnees[0] = 'X';
  EXPECT_EQ(reponse[5], 'r');
  EXPECT_EQ(donnees, 'X' + TBytes(4095, 'r'));

  const TBytes requete = EcrireRequeteTrame(GuidService, 3, TBytes(4096, 'p'), {});
  // With no annexed data the parameters run to the end of the frame, so they can share its storage
  // from offset 28.
  EXPECT_EQ(LireRequeteTrame(requete).Parametres.constData(), requete.constData() + 28);
  // With annexed data after them, the parameters are cut out of the frame.
  const TRequeteTrame avecAnnexes =
      LireRequeteTrame(EcrireRequeteTrame(GuidService, 3, "params", "annexes"));
  EXPECT_EQ(avecAnnexes.Parametres, "params");
  EXPECT_EQ(avecAnnexes.DonneesAnnexes, "annexes");

  // Declared outside the block so that it is still there once source is destroyed.
  TBytes lue;
  {
    const TBytes source = EcrireReponseTrame(1, "exception");
    // fromRawData copies nothing: the frame only points into source, which ends at the closing
    // brace. The data read must therefore own its bytes by then.
    lue = LireReponseTrame(TBytes::fromRawData(source.constData(), source.size())).Donnees;
  }
  EXPECT_EQ(lue, "exception");
}

namespace trames_essai {
// A message of protocol AVersion whose block is AClair ciphered by AChiffreur (legacy: a request).
TBytes Message(int32_t AVersion, int32_t AAutorisations, IChiffreur *AChiffreur,
               const TBytes &AClair) {
  TBytes bloc;
  AChiffreur->Chiffrer(AClair, bloc);
  // The header is four integers, 16 bytes, and its last one is the size of the ciphered block, not
  // of the clear text, so the ciphering has to come first.
  TBytes m = Entier(AVersion) + Entier(AAutorisations) + Entier(9) + Entier(bloc.size());
  // The legacy header carries 4 + 16 more bytes, which puts the block at offset 36 instead of 16.
  if (AVersion == ProtocoleHistorique) m += TBytes(4, '\0') + GuidEnteteHistorique.ToBytes();
  return m + bloc;
}
}  // namespace trames_essai

// A message handed over by its channel is deciphered where it lies; it must read exactly as a
// message shared with someone else, which is deciphered into a new array and left as it was.
TEST(EnveloppesCanal, UnMessageRemisSeLitCommeUnMessagePartage) {
  // The contexts below receive bare pointers to the two cipherers, so these owners must live as
  // long as the contexts.
  const ComPtr<IChiffreur> systeme = CreerChiffreurSysteme();
  const ComPtr<IChiffreur> session = CreerChiffreurSession("clé d'essai");
  const TGUID source = TGUID::Nouveau(), cible = TGUID::Nouveau();
  // The two addresses, 32 bytes, follow the frame inside the ciphered block. With a frame of 5 +
  // 70000 bytes the clear text is 70037 bytes long.
  const TBytes adresses = source.ToBytes() + cible.ToBytes();
  const TBytes trame = EcrireReponseTrame(0, TBytes(70000, 'z'));
  TContexteEnveloppe complet{ProtocoleComplet, systeme.get(), session.get(), {}, {}, {}};
  // Has no session cipherer, for the notification that was ciphered with a session key the
  // receiver lacks.
  TContexteEnveloppe sansSession{ProtocoleComplet, systeme.get(), nullptr, {}, {}, {}};
  TContexteEnveloppe historique{ProtocoleHistorique, systeme.get(), nullptr, TGUID::Nouveau(), {},
                                TGUID::Nouveau()};
  TBytes abime = Message(ProtocoleComplet, AutReponse, session.get(), trame + adresses);
  // Changes the last byte of the ciphered block; XOR with a nonzero mask cannot leave it as it
  // was. The declared length stays right, so only the content is damaged.
  abime[abime.size() - 1] = static_cast<char>(abime[abime.size() - 1] ^ 0x5A);
  TBytes tropLong = Message(ProtocoleComplet, AutReponse, session.get(), trame + adresses);
  // One byte more than the header declares, with the block itself intact.
  tropLong += "x";
  struct Cas {
    const char *nom;
    // A reference: the contexts must outlive the table.
    const TContexteEnveloppe &contexte;
    TBytes message;
  };
  // Keep the session frame first, since the checks after the loop use cas[0]. The block without
  // addresses holds 16 bytes of clear text, fewer than the 32 the two addresses take.
  const Cas cas[] = {
      {"trame de session", complet,
       Message(ProtocoleComplet, AutReponse, session.get(), trame + adresses)},
      {"trame système", complet,
       Message(ProtocoleComplet, AutTrameSysteme | AutRequete, systeme.get(), trame + adresses)},
      {"bloc vide", complet, Message(ProtocoleComplet, AutReponse, session.get(), {})},
      {"bloc sans adresses", complet,
       Message(ProtocoleComplet, AutReponse, session.get(), TBytes(16, 'a'))},
      {"chiffré abîmé", complet, abime},
      {"longueur fausse", complet, tropLong},
      {"notification sans clé", sansSession,
       Message(ProtocoleComplet, AutNotification, session.get(), trame + adresses)},
      {"requête historique", historique,
       Message(ProtocoleHistorique, 0, systeme.get(),
               GuidPrefixeRequeteHistorique.ToBytes() + trame)},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    const TBytes avant = c.message;
    // A decoding that raises assigns nothing, so both results keep their initial values and the
    // comparisons below hold for refused messages too.
    TTrameRecue partage, remis;
    const Erreur erreurPartage =
        ErreurDe([&] { partage = DecoderEnveloppe(c.contexte, c.message); });
    // Building from pointer and size copies the bytes into an array nobody else holds; moving it
    // then hands it over as a channel would.
    TBytes aRemettre(c.message.constData(), c.message.size());
    const Erreur erreurRemis =
        ErreurDe([&] { remis = DecoderEnveloppe(c.contexte, std::move(aRemettre)); });
    // The table states no expected error: the rule is that both ways of passing a message end
    // alike, whether it is read or refused.
    EXPECT_EQ(erreurRemis, erreurPartage);
    EXPECT_EQ(c.message, avant);
    EXPECT_EQ(remis.Vide, partage.Vide);
    EXPECT_EQ(remis.Autorisations, partage.Autorisations);
    EXPECT_EQ(remis.IdEchange, partage.IdEchange);
    EXPECT_EQ(remis.Source, partage.Source);
    EXPECT_EQ(remis.Cible, partage.Cible);
    EXPECT_EQ(remis.Donnees, partage.Donnees);
  }
  const TBytes &premier = cas[0].message;
  TBytes aRemettre(premier.constData(), premier.size());
  // Taken before the move, which passes the array on without moving its bytes, so the address can
  // still be compared afterwards.
  const char *debut = aRemettre.constData();
  const TTrameRecue t = DecoderEnveloppe(complet, std::move(aRemettre));
  EXPECT_EQ(t.Donnees, trame);
  EXPECT_EQ(t.Source, source);
  // The clear data lies where the ciphered block began, right after the 16 header bytes, which
  // shows that no new array was made.
  EXPECT_EQ(t.Donnees.constData(), debut + 16);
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
  // One step is an interlocutor with an identifier, the other is not and has an empty one, so both
  // values of the flag are written and read.
  e.InfoItineraire = {{u"étape"_s, true, TGUID::Nouveau(), nullptr},
                      {u"canal"_s, false, {}, nullptr}};
  // The second entry keeps its default values, which checks that an empty entry is still counted
  // and read back.
  info.InfoConnectes = {e, {}};
  const auto lu = LireInfoRoutage(EcrireInfoRoutage(info));
  EXPECT_EQ(lu.IdInterlocuteurDeclarant, info.IdInterlocuteurDeclarant);
  // Asserted, not merely expected, because the lines below index the entries.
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
  // Format 2, the declaring GUID and a count of one entry: 24 bytes.
  const TBytes entete = Entier(2) + guid + Entier(1);
  struct Cas {
    const char *nom;
    TBytes octets;
    Erreur attendue;
  };
  // After its fixed 68 bytes an entry holds the protection's length and bytes, a GUID, then the
  // step count; the smallest complete message is 24 + 68 + 4 + 16 + 4 = 116 bytes. The protection
  // starts at offset 96, and 96 + 0x7FFFFFF0 exceeds a signed 32-bit integer, so an end computed
  // in that type would wrap. The cut step has an empty name, a flag of 1 and 3 of its identifier's
  // 16 bytes. A count of zero entries is valid.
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
