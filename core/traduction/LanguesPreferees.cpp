/*
 * Ranks 16-bit language identifiers from the program's own choice, the thread's or process's list
 * and the locale environment, and names languages through ICU. The shared lists sit in one state
 * object behind a mutex, while the thread's list is thread-local. Setting the languages, or asking
 * for the environment to be read again, raises an atomic counter that callers compare to learn
 * that what they derived is stale.
 */
#include "core/traduction/LanguesPreferees.h"

#include <atomic>

#include <unicode/uloc.h>

#include "core/objets/RestrictionsApiWindows.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"

namespace {

struct TEtatLangues {
  TMutex Verrou;
  // the process's list when preferences are not emulated
  TypeIdsLangues Processus VELMO_GUARDED_BY(Verrou);
  TypeIdsLangues Emulees VELMO_GUARDED_BY(Verrou);  // the emulated list as chosen
  // each chosen language followed by its primary language
  TypeIdsLangues EmuleesEtendues VELMO_GUARDED_BY(Verrou);
  bool UtilisateurLu VELMO_GUARDED_BY(Verrou) = false;
  TypeIdsLangues Utilisateur VELMO_GUARDED_BY(Verrou);
};

TEtatLangues &Etat() {
  static TEtatLangues e;
  return e;
}

std::atomic<uint64_t> GGeneration{1};
thread_local TypeIdsLangues TLanguesThread;

// Drops 0, the answer for an unknown locale, so lookups can be passed in unchecked. A repeated
// language keeps its first, higher rank.
void AjouterSansDoublon(TypeIdsLangues &AListe, uint16_t ALangue) {
  if (ALangue == 0) return;
  for (uint16_t l : AListe)
    if (l == ALangue) return;
  AListe.push_back(ALangue);
}

// 3084 (0xC0C) adds 3084 then 12; an identifier that is already primary is added once.
void AjouterAvecNeutre(TypeIdsLangues &AListe, uint16_t ALangue) {
  AjouterSansDoublon(AListe, ALangue);
  AjouterSansDoublon(AListe, LangueNeutre(ALangue));
}

TypeIdsLangues LireLanguesEnvironnement() {
  // The gettext rule: LANGUAGE lists the languages unless the locale itself is "C" or "POSIX".
  QString locale;
  for (const char *v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = qEnvironmentVariable(v);
    if (!locale.isEmpty()) break;
  }
  QStringList noms;
  const bool localeNeutre =
      locale.isEmpty() || locale == u"C" || locale.startsWith(u"C.") || locale == u"POSIX";
  // With LANG=de_DE and LANGUAGE=fr_CA:en the result is 3084, 12, 9, 1031, 7: the locale itself
  // comes last. Under a neutral locale LANGUAGE is ignored and the list ends up empty.
  if (!localeNeutre) noms = qEnvironmentVariable("LANGUAGE").split(u':', Qt::SkipEmptyParts);
  noms << locale;
  TypeIdsLangues r;
  for (const QString &nom : noms) AjouterAvecNeutre(r, IdLangueDepuisNomLocale(nom));
  return r;
}

QString LocaleDeLangue(uint16_t AIdLangue) {
  char nom[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode statut = U_ZERO_ERROR;
  const int32_t n = uloc_getLocaleForLCID(AIdLangue, nom, sizeof nom, &statut);
  if (U_FAILURE(statut) || n <= 0 || AIdLangue == 0 || qstrcmp(nom, "root") == 0)
    throw ExceptionErreurSystemeRes(Chaine_RS_ErreurInterne, ERROR_INVALID_PARAMETER,
                                    QStringLiteral("GetLocaleInfo"));
  return QString::fromLatin1(nom, n);
}

QString PremiereLettreMajuscule(QString ATexte) {
  if (!ATexte.isEmpty()) ATexte[0] = ATexte[0].toUpper();
  return ATexte;
}

template <class F>
QString NomIcu(uint16_t AIdLangue, F AFonction) {
  const QByteArray locale = LocaleDeLangue(AIdLangue).toLatin1();
  UChar tampon[256];
  UErrorCode statut = U_ZERO_ERROR;
  // The locale is passed both as the language to name and as the language to name it in, which
  // gives the native name. A name too long for the buffer is an ICU failure and raises below.
  const int32_t n = AFonction(locale.constData(), locale.constData(), tampon, 256, &statut);
  if (U_FAILURE(statut) || n <= 0)
    throw ExceptionErreurSystemeRes(Chaine_RS_ErreurInterne, ERROR_INVALID_PARAMETER,
                                    QStringLiteral("GetLocaleInfo"));
  return PremiereLettreMajuscule(
      QString::fromUtf16(reinterpret_cast<const char16_t *>(tampon), qMin(n, 256)));
}

}  // namespace

uint16_t IdLangueDepuisNomLocale(const QString &ANomLocale) {
  QString nom = ANomLocale.trimmed();
  // left() with -1, when the mark is absent, keeps the whole text. "fr_FR.UTF-8@euro" becomes
  // "fr_FR.UTF-8", then "fr_FR".
  nom = nom.left(nom.indexOf(u'@')).left(nom.indexOf(u'.'));
  if (nom.isEmpty() || nom == u"C" || nom == u"POSIX") return 0;
  nom.replace(u'-', u'_');
  const uint32_t lcid = uloc_getLCID(nom.toLatin1().constData());
  return lcid > 0xFFFF ? 0 : static_cast<uint16_t>(lcid);
}

TypeIdsLangues LanguesUtilisateur() {
  TEtatLangues &e = Etat();
  TVerrou lock(e.Verrou);
  if (!e.UtilisateurLu) {
    e.Utilisateur = LireLanguesEnvironnement();
    e.UtilisateurLu = true;
  }
  return e.Utilisateur;
}

// Nothing is read here: the next LanguesUtilisateur call reads the environment.
void ReevaluerLanguesUtilisateur() {
  TEtatLangues &e = Etat();
  TVerrou lock(e.Verrou);
  e.UtilisateurLu = false;
  GGeneration.fetch_add(1);
}

TypeIdsLangues LanguesPrefereesThread() {
  TypeIdsLangues r;
  // Fetched before the block below because LanguesUtilisateur takes the same mutex.
  const TypeIdsLangues utilisateur = LanguesUtilisateur();
  TEtatLangues &e = Etat();
  {
    TVerrou lock(e.Verrou);
    for (uint16_t l : e.EmuleesEtendues) AjouterSansDoublon(r, l);
    for (uint16_t l : TLanguesThread.empty() ? e.Processus : TLanguesThread)
      AjouterSansDoublon(r, l);
  }
  for (uint16_t l : utilisateur) AjouterSansDoublon(r, l);
  return r;
}

void DefinirLanguesPreferees(const TypeIdsLangues &ALangues) {
  TEtatLangues &e = Etat();
  {
    TVerrou lock(e.Verrou);
    if (RestrictionsApiWindows().SansPreferencesLinguistiquesProcessus) {
      e.Emulees = ALangues;
      e.EmuleesEtendues.clear();
      for (uint16_t l : ALangues) {
        // Repetitions may enter here; LanguesPrefereesThread removes them when it merges the
        // lists.
        e.EmuleesEtendues.push_back(l);
        e.EmuleesEtendues.push_back(LangueNeutre(l));
      }
      // Reaches the calling thread alone; other threads see the choice through the emulated list.
      TLanguesThread = ALangues;
    } else {
      e.Processus = ALangues;
    }
  }
  // Raised after the lists are written, so whoever sees the new number also finds the new lists. A
  // caller should read the number before the list, so that a change in between makes it derive
  // again.
  GGeneration.fetch_add(1);
}

uint64_t GenerationLanguesPreferees() {
  return GGeneration.load(std::memory_order_acquire);
}

QString NomNatifLangue(uint16_t AIdLangue) {
  return NomIcu(AIdLangue, uloc_getDisplayLanguage);
}

QString NomNatifLangueEtRegion(uint16_t AIdLangue) {
  return NomIcu(AIdLangue, uloc_getDisplayName);
}
