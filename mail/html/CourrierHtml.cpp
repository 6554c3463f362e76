#include "mail/html/CourrierHtml.h"

#include <QUrl>

#include "core/donnees/FragmentSgml.h"
#include "core/texte/Chaine.h"
#include "core/texte/Encodage.h"
#include "html/EntiteHtml.h"
#include "mail/mime/EncodageEnteteMime.h"
#include "platform/base/Format.h"

namespace {

// A header value may hold no line break nor other control character: it would start a header
// line of its own (or end the headers) in the sent message.
QString SansCaracteresDeControle(const QString &AValeur) {
  QString r = AValeur;
  for (QChar &c : r)
    if (c.unicode() < 32 || c.unicode() == 127) c = u' ';
  return r;
}

// Beyond, a 7-bit name is encoded too, so that its line can be folded between words.
constexpr qsizetype TailleMaxNomEnClair = 200;

// A mailbox as a header writes it: a 7-bit display name as a quoted string (its own quote marks
// escaped), any other as encoded words of the name alone (the quote marks of a quoted string
// inside an encoded word would show in every reader; the name's own are encoded with it); the
// address with its domain by IDNA, which every server takes. A local part is never converted:
// one that is not 7-bit stays UTF-8, for a server that takes SMTPUTF8 (the only one the mail can
// go to).
QString BoiteEncodee(const TypeNomEtAdresseEMail &ABoite) {
  const QString nom = TypeNomEtAdresseEMail::RemplacerCaracteresIndesirables(ABoite.Nom);
  QString adresse = SansCaracteresDeControle(ABoite.Adresse);
  const qsizetype arobase = adresse.lastIndexOf(u'@');
  if (arobase >= 0 && !EstSeptBits(QStringView(adresse).sliced(arobase + 1))) {
    const QByteArray domaine = QUrl::toAce(adresse.mid(arobase + 1));
    if (!domaine.isEmpty()) adresse = adresse.left(arobase + 1) + QString::fromLatin1(domaine);
  }
  if (nom.isEmpty()) return adresse;
  if (EstSeptBits(nom) && !nom.contains(u"=?") && nom.size() <= TailleMaxNomEnClair)
    return TypeNomEtAdresseEMail::NomEntreGuillemets(nom) + QStringLiteral(" <") + adresse + u'>';
  return TEncodageEnteteMime::EncoderMots(nom) + QStringLiteral(" <") + adresse + u'>';
}

// The lines of one kind of recipients, already encoded (ADejaEncodees gets one entry per line).
void AjouterDestinataires(QStringList &AEntetes, std::vector<bool> &ADejaEncodees,
                          const QString &ANomEntete, const TypeNomsEtAdressesEMail &ABoites) {
  for (qsizetype i = 0; i < ABoites.size(); ++i) {
    QString ligne = i == 0 ? ANomEntete + QStringLiteral(": ") : QStringLiteral("\t");
    ligne += BoiteEncodee(ABoites[i]);
    if (i + 1 < ABoites.size()) ligne += u',';
    AEntetes.append(ligne);
    ADejaEncodees.push_back(true);
  }
}

}  // namespace

TCourrierHtml::TCourrierHtml(const QString &ASeparateur)
    : TObjetMime(Format(QStringLiteral("multipart/mixed; boundary=\"%s\""), ASeparateur),
                 QString()) {
  FSeparateur = ASeparateur;
  FReduireSiUneSeuleSection = true;
  const QString separateurCorps = ASeparateur + QStringLiteral("_Corps");
  TObjetMime *corps =
      AjouterSection(Format(QStringLiteral("multipart/related; type=\"%0:s\"; boundary=\"%1:s\""),
                            QStringLiteral("text/html"), separateurCorps),
                     QString());
  corps->SetSeparateur(separateurCorps);
  corps->SetReduireSiUneSeuleSection(true);
  corps->AjouterSection(QStringLiteral("text/html; charset=\"us-ascii\""), QStringLiteral("7bit"));
}

TClasseCourrierHtml TCourrierHtml::Classe() {
  return DeclarerClasseCourrierHtml<TCourrierHtml>("TCourrierHtml", nullptr);
}

std::unique_ptr<TCourrierHtml> TCourrierHtml::Create(TClasseCourrierHtml AClasse,
                                                     const QString &ASeparateur) {
  return (AClasse ? AClasse : Classe())->Creer(ASeparateur);
}

void TCourrierHtml::AjouterDestinatairesDeGenre(const TypeNomsEtAdressesEMail &ANomsEtAdresses,
                                                TypeGenreDestinataireEMail AGenre) {
  FDestinataires[AGenre].append(ANomsEtAdresses);
}

void TCourrierHtml::AjouterEntetePersonnalise(const QString &AEntete) {
  FEntetesSup.append(AEntete);
}

QString TCourrierHtml::GetContenuHtml() const {
  return DecoderEntitesSgml(GetSectionHtml()->GetContenu(), GetEntitesHtml(), true);
}

void TCourrierHtml::SetContenuHtml(const QString &AValeur) {
  // A text US-ASCII carries whole needs no entity: its bytes are taken as they are, without the
  // round trips through the encoding that look for the characters to replace.
  GetSectionHtml()->SetContenuOctets(
      EstSeptBits(AValeur)
          ? AValeur.toLatin1()
          : EncoderCaracteresHorsEncodage(AValeur, TEncoding::ASCII(), GetEntitesHtml()).toUtf8());
}

TObjetMime *TCourrierHtml::AjouterPieceJointe(const QByteArray &APieceJointe,
                                              const QString &ANomPieceJointe) {
  const QString type = TypeContenuExtension(ExtraireExtension(ANomPieceJointe));
  const QString nom = NettoyerNomFichier(ANomPieceJointe);
  TObjetMime *section =
      AjouterSection(type + QStringLiteral("; ") + Format(QStringLiteral("name=\"%s\""), nom),
                     QStringLiteral("base64"));
  section->AjouterEntete(Format(QStringLiteral("Content-Description: %s"), nom));
  section->AjouterEntete(
      Format(QStringLiteral("Content-Disposition: attachment; filename=\"%s\""), nom));
  if (!APieceJointe.isEmpty()) section->SetContenuOctets(EncoderEnBase64Octets(APieceJointe));
  FAvecAttachement = true;
  return section;
}

void TCourrierHtml::Finaliser(const QString &ADateRfc822) {
  FDateRfc822 = ADateRfc822;
}

QString TCourrierHtml::EntetesEtContenu(const TypeInfoExpediteurSmtp &AInfoExpediteur) const {
  return QString::fromUtf8(EntetesEtContenuOctets(AInfoExpediteur));
}

QByteArray TCourrierHtml::EntetesEtContenuOctets(
    const TypeInfoExpediteurSmtp &AInfoExpediteur) const {
  // The mailboxes are encoded here, with their quotes paired; the other lines by the writer.
  QStringList entetes;
  std::vector<bool> encodees;
  auto ajouter = [&](const QString &AEntete, bool AEncodee) {
    entetes.append(AEntete);
    encodees.push_back(AEncodee);
  };
  ajouter(QStringLiteral("From: ") + BoiteEncodee(AInfoExpediteur.NomEtAdresse), true);
  if (!AInfoExpediteur.AdresseReponse.isEmpty())
    ajouter(QStringLiteral("Reply-To: ") + SansCaracteresDeControle(AInfoExpediteur.AdresseReponse),
            false);
  if (!FDeLaPartDe.isEmpty())
    ajouter(QStringLiteral("Sender: ") + SansCaracteresDeControle(FDeLaPartDe), false);
  AjouterDestinataires(entetes, encodees, QStringLiteral("TO"), FDestinataires[gdeDirect]);
  AjouterDestinataires(entetes, encodees, QStringLiteral("CC"), FDestinataires[gdeEnCopie]);
  ajouter(QStringLiteral("Subject: ") + SansCaracteresDeControle(FObjet), false);
  ajouter(QStringLiteral("Date: ") + SansCaracteresDeControle(FDateRfc822), false);
  ajouter(QStringLiteral("X-Mailer: ") + SansCaracteresDeControle(FNomMailer), false);
  ajouter(QStringLiteral("Message-ID: <") + SansCaracteresDeControle(FIdentifiant) + u'>', false);
  for (const QString &e : FEntetesSup) ajouter(SansCaracteresDeControle(e), false);
  return OctetsAvecEntetesEncodees(entetes, encodees, true);
}
