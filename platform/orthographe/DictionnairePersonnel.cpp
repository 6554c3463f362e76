#include "platform/orthographe/DictionnairePersonnel.h"

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "platform/base/DonneesUtilisateur.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Fichiers.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/orthographe/Erreurs.h"

RESOURCESTRING(DictionnairePersonnel_RS_Endommage_S,
               u"Le dictionnaire personnel est endommagé : %s");
RESOURCESTRING(DictionnairePersonnel_RS_Illisible_SS,
               u"Le dictionnaire personnel %s est illisible : %s");
RESOURCESTRING(DictionnairePersonnel_RS_Ecriture_SS,
               u"Impossible d'enregistrer le dictionnaire personnel %s : %s");

namespace {
const QString PrefixeEntete = QStringLiteral("#LID ");

[[noreturn]] void Refuser(const QString &ARaison) {
  throw EDictionnairePersonnel(Format(DictionnairePersonnel_RS_Endommage_S, ARaison));
}

// UTF-16 after its byte-order mark; the decoder lets lone surrogates through, so they are
// looked for here.
QString DecoderUtf16(QByteArrayView AOctets, QStringConverter::Encoding AEncodage) {
  if (AOctets.size() % 2 != 0) Refuser(QStringLiteral("codage UTF-16 tronqué"));
  QStringDecoder decodeur(AEncodage, QStringConverter::Flag::Stateless);
  QString texte = decodeur.decode(AOctets);
  if (decodeur.hasError()) Refuser(QStringLiteral("codage UTF-16 invalide"));
  for (qsizetype i = 0; i < texte.size(); ++i) {
    const QChar c = texte[i];
    if (c.isHighSurrogate() && i + 1 < texte.size() && texte[i + 1].isLowSurrogate()) {
      ++i;
    } else if (c.isSurrogate()) {
      Refuser(QStringLiteral("codage UTF-16 invalide"));
    }
  }
  return texte;
}

// Blanks and U+FEFF around a word: a byte-order mark left inside a file (files joined end to end)
// is no part of a word, and a word starting with one would be taken for the mark when written
// first and read again.
QStringView Nettoyer(QStringView ALigne) {
  auto aOter = [](QChar c) { return c.isSpace() || c.unicode() == 0xFEFF; };
  while (!ALigne.isEmpty() && aOter(ALigne.front())) ALigne = ALigne.sliced(1);
  while (!ALigne.isEmpty() && aOter(ALigne.back())) ALigne.chop(1);
  return ALigne;
}

QString Decoder(QByteArrayView AOctets) {
  if (AOctets.startsWith("\xFF\xFE"))
    return DecoderUtf16(AOctets.sliced(2), QStringConverter::Utf16LE);
  if (AOctets.startsWith("\xFE\xFF"))
    return DecoderUtf16(AOctets.sliced(2), QStringConverter::Utf16BE);
  if (AOctets.startsWith("\xEF\xBB\xBF")) AOctets = AOctets.sliced(3);
  QStringDecoder decodeur(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString texte = decodeur.decode(AOctets);
  if (decodeur.hasError()) Refuser(QStringLiteral("codage UTF-8 invalide"));
  return texte;
}
}  // namespace

QString DossierDictionnairesPersonnels() {
  return DossierDonneesUtilisateur() + QStringLiteral("/velmo/orthographe");
}

QString CheminDictionnairePersonnel(const QString &ADossier, const QString &ATag) {
  return ADossier + u'/' + ATag + QStringLiteral(".dic");
}

QString EnteteDictionnairePersonnel(const QString &ATag) {
  return PrefixeEntete + ATag;
}

TDictionnairePersonnel LireDictionnairePersonnel(QByteArrayView AOctets) {
  if (AOctets.size() > TailleMaxFichierDictionnaire)
    Refuser(QStringLiteral("plus de %1 octets").arg(TailleMaxFichierDictionnaire));
  const QString texte = Decoder(AOctets);
  TDictionnairePersonnel dictionnaire;
  qsizetype debut = 0;
  int numeroLigne = 0;
  bool premiereLigneVue = false;
  while (debut < texte.size()) {
    qsizetype fin = texte.indexOf(u'\n', debut);
    if (fin < 0) fin = texte.size();
    QStringView ligne = QStringView(texte).mid(debut, fin - debut);
    debut = fin + 1;
    ++numeroLigne;
    if (ligne.endsWith(u'\r')) ligne.chop(1);
    if (ligne.size() > LongueurMaxLigneDictionnaire)
      Refuser(QStringLiteral("ligne %1 de plus de %2 caractères")
                  .arg(numeroLigne)
                  .arg(LongueurMaxLigneDictionnaire));
    if (ligne.contains(QChar(0)))
      Refuser(QStringLiteral("caractère nul ligne %1").arg(numeroLigne));
    ligne = Nettoyer(ligne);
    if (ligne.isEmpty()) continue;
    // The header is the first line that holds anything: a word written first by a file without
    // header can then never be taken for one when the file is read again.
    if (!premiereLigneVue && ligne.startsWith(PrefixeEntete)) {
      premiereLigneVue = true;
      dictionnaire.Entete = ligne.toString();
      continue;
    }
    premiereLigneVue = true;
    if (dictionnaire.Mots.size() >= NombreMaxMotsDictionnaire)
      Refuser(QStringLiteral("plus de %1 mots").arg(NombreMaxMotsDictionnaire));
    dictionnaire.Mots.append(ligne.toString());
  }
  return dictionnaire;
}

TDictionnairePersonnel ChargerDictionnairePersonnel(const QString &AChemin) {
  QFile fichier(AChemin);
  if (!fichier.exists()) return {};
  if (!fichier.open(QIODevice::ReadOnly))
    throw EDictionnairePersonnel(
        Format(DictionnairePersonnel_RS_Illisible_SS, AChemin, fichier.errorString()));
  // One byte more than allowed is enough to refuse, without reading a huge file whole.
  const QByteArray octets = fichier.read(TailleMaxFichierDictionnaire + 1);
  if (fichier.error() != QFileDevice::NoError)
    throw EDictionnairePersonnel(
        Format(DictionnairePersonnel_RS_Illisible_SS, AChemin, fichier.errorString()));
  return LireDictionnairePersonnel(octets);
}

QByteArray FormerDictionnairePersonnel(const QString &AEntete, const QStringList &AMots) {
  QByteArray octets;
  if (!AEntete.isEmpty()) octets += AEntete.toUtf8() + '\n';
  for (const QString &mot : AMots) octets += mot.toUtf8() + '\n';
  return octets;
}

void EnregistrerDictionnairePersonnel(const QString &AChemin, const QString &AEntete,
                                      const QStringList &AMots) {
  const QString dossier = QFileInfo(AChemin).absolutePath();
  if (!QDir().mkpath(dossier))
    throw EFCreateError(Format(DictionnairePersonnel_RS_Ecriture_SS, AChemin,
                               SysErrorMessage(ErreurDepuisErrno(errno != 0 ? errno : EACCES))));
  // The words are the user's own: readable by the user only.
  const int erreur = RemplacerFichier(AChemin, FormerDictionnairePersonnel(AEntete, AMots), 0600);
  if (erreur != 0)
    throw EFCreateError(Format(DictionnairePersonnel_RS_Ecriture_SS, AChemin,
                               SysErrorMessage(ErreurDepuisErrno(erreur))));
}
