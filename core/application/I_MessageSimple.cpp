/*
 * Routes a message request to whichever handler is on top of a stack, and supplies an answer when
 * no handler can be reached. The MessageSimple helpers fix the kind and buttons, then call
 * AfficherMessageSimple, which tests the thread, looks the stack up in the service registry and
 * forwards the request. The stack object is itself a message handler, so callers need not know
 * which handler is active. Handlers are shared references: a push makes one active and a pop gives
 * control back to the one below. When the thread is wrong or no stack is registered, the request
 * is logged and answered with 6.
 */
#include "core/application/I_MessageSimple.h"

#include <QLoggingCategory>

#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "platform/base/ProcessusCourant.h"

namespace {
Q_LOGGING_CATEGORY(LogMessages, "velmo.messages")

// The default answer is kept because code asking "continue?" relies on it, but a message that
// nobody saw must leave a trace.
int32_t ReponseParDefaut(const char *raison, const QString &ATexte, const QString &ATitre) {
  // An empty title also drops the separator: "Disque" and "Plein" log as "Disque - Plein", while
  // an empty title logs "Plein" alone. The qUtf8Printable buffers are temporaries that live until
  // the end of this statement, so they must stay inside the call.
  qCInfo(LogMessages, "message non affiché (%s), réponse 6 : %s%s%s", raison,
         qUtf8Printable(ATitre), ATitre.isEmpty() ? "" : " - ", qUtf8Printable(ATexte));
  return ResultatMessageOui;
}
}  // namespace

bool EstThreadPrincipalProcessus() {
  return EstThreadPrincipal();
}

TPileGestionMessageSimple::TPileGestionMessageSimple(const ComPtr<IGestionMessageSimple> &AGestion,
                                                     bool ALibererAuDernierRelachement)
    : TObjetInterfacable(ALibererAuDernierRelachement) {
  // A null handler is skipped, so the default argument gives an empty stack.
  if (AGestion) FPile.push_back(AGestion);
}

int32_t TPileGestionMessageSimple::AfficherMessage(bool AAfficher, const QString &ATexte,
                                                   const QString &ATitre, Byte AGenre,
                                                   Word ABoutons, TForm *AProprietaire,
                                                   bool AOption1, bool AOption2, bool AOption3,
                                                   Byte AIndicateurs) {
  // Held for the call: the handler may pop itself while its box is shown.
  const ComPtr<IGestionMessageSimple> sommet = FPile.empty() ? nullptr : FPile.back();
  // Covers both an empty stack and a null handler on top, since Empiler stores what it is given.
  if (!sommet) return ResultatMessageOui;
  return sommet->AfficherMessage(AAfficher, ATexte, ATitre, AGenre, ABoutons, AProprietaire,
                                 AOption1, AOption2, AOption3, AIndicateurs);
}

int32_t TPileGestionMessageSimple::AfficherMessageAvecCase(bool AAfficher, const QString &ATexte,
                                                           const QString &ATitre, Byte AGenre,
                                                           Word ABoutons, TForm *AProprietaire,
                                                           bool AOption1, bool AOption2,
                                                           bool AOption3, Byte AIndicateurs,
                                                           bool &ACaseCochee) {
  // Held for the same reason as in AfficherMessage: a pop during the call must not free the
  // running handler.
  const ComPtr<IGestionMessageSimple> sommet = FPile.empty() ? nullptr : FPile.back();
  // Unlike AfficherMessage this answers 0, so a test against 6 fails, and ACaseCochee keeps the
  // value the caller gave it.
  if (!sommet) return 0;
  return sommet->AfficherMessageAvecCase(AAfficher, ATexte, ATitre, AGenre, ABoutons, AProprietaire,
                                         AOption1, AOption2, AOption3, AIndicateurs, ACaseCochee);
}

void TPileGestionMessageSimple::Empiler(const ComPtr<IGestionMessageSimple> &AGestion) {
  // The stack shares ownership until Depiler. There is no null test here: a null on top hides the
  // handlers below it until it is popped.
  FPile.push_back(AGestion);
}

void TPileGestionMessageSimple::Depiler() {
  if (FPile.empty()) return;
  // Released after it left the stack, so its destructor sees a consistent stack.
  ComPtr<IGestionMessageSimple> sommet = std::move(FPile.back());
  FPile.pop_back();
}

bool TryObtenirPileGestionMessageSimple(ComPtr<IPileGestionMessageSimple> &APile) {
  return TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(APile);
}

bool PileGestionMessageSimpleActive(ComPtr<IPileGestionMessageSimple> &APile) {
  // Cleared first, so a caller on another thread gets a null pointer with the false and not an old
  // reference.
  APile = nullptr;
  // The thread test first: the registry refuses every thread but its own.
  if (!EstThreadPrincipalProcessus()) return false;
  return TryObtenirPileGestionMessageSimple(APile);
}

int32_t AfficherMessageSimple(bool AAfficher, const QString &ATexte, const QString &ATitre,
                              Byte AGenre, Word ABoutons, TForm *AProprietaire, bool AOption1,
                              bool AOption2, bool AOption3, Byte AIndicateurs) {
  // Must come before the registry lookup, which refuses other threads.
  if (!EstThreadPrincipalProcessus()) return ReponseParDefaut("thread secondaire", ATexte, ATitre);
  ComPtr<IPileGestionMessageSimple> pile;
  if (!TryObtenirPileGestionMessageSimple(pile))
    return ReponseParDefaut("aucun gestionnaire", ATexte, ATitre);
  return pile->AfficherMessage(AAfficher, ATexte, ATitre, AGenre, ABoutons, AProprietaire, AOption1,
                               AOption2, AOption3, AIndicateurs);
}

int32_t MessageSimpleConfirmation(const QString &ATexte, const QString &ATitre, Byte AIndicateurs) {
  // The buttons add up to 1 | 2 = 3. The answer is also 6 when the question could not be shown, so
  // a caller testing for 6 then goes on as if the user had agreed.
  return AfficherMessageSimple(true, ATexte, ATitre, GenreMessageConfirmation,
                               BoutonMessageOui | BoutonMessageNon, nullptr, false, true, false,
                               AIndicateurs);
}

int32_t MessageSimpleErreur(const QString &ATexte, const QString &ATitre, Byte AIndicateurs) {
  return AfficherMessageSimple(true, ATexte, ATitre, GenreMessageErreur, BoutonMessageFermer,
                               nullptr, false, true, false, AIndicateurs);
}

int32_t MessageSimpleInformation(const QString &ATexte, Byte AIndicateurs) {
  // No title is given, so if the message cannot be shown the log line carries its text alone.
  return AfficherMessageSimple(true, ATexte, QString(), GenreMessageInformation,
                               BoutonMessageFermer, nullptr, false, true, false, AIndicateurs);
}

int32_t MessageSimpleInformationAvecTitre(const QString &ATexte, const QString &ATitre,
                                          Byte AIndicateurs) {
  return AfficherMessageSimple(true, ATexte, ATitre, GenreMessageInformation, BoutonMessageFermer,
                               nullptr, false, true, false, AIndicateurs);
}
