/*
 * Writes trace lines in two independent ways. TCustomTraceur builds a line, sends it to the stream
 * it owns and then to its listener, and lets write errors out. TTraceSimple filters by level and
 * appends to a file that it opens for each line, swallowing failures. Its instances enter a locked
 * process-wide list on construction, and the static methods look a trace up there by name before
 * calling the method of the same name.
 */
#include "core/texte/Traceur.h"

#include <vector>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(Traceur_RS_TraceDesactivee, u"Trace désactivée.");
RESOURCESTRING(Traceur_RS_TraceActivee_D, u"Trace activée (%d).");
RESOURCESTRING(Traceur_RS_ErreurEcriture, u"Erreur d'écriture dans le flux de trace.");

namespace {
// The local time a trace line is dated with: the process clock's, which a test's clock moves.
QDateTime MaintenantTrace() {
  // The process clock counts from 1601, so the offset is taken off to get the 1970-based count Qt
  // expects.
  return QDateTime::fromMSecsSinceEpoch(Horloge().HeureSystemeMs() - Ms1601A1970, Qt::LocalTime);
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TCustomTraceur

TCustomTraceur::TCustomTraceur(std::unique_ptr<QIODevice> AStream) : FStream(std::move(AStream)) {}
TCustomTraceur::~TCustomTraceur() = default;

void TCustomTraceur::SetStream(std::unique_ptr<QIODevice> AStream) {
  FStream = std::move(AStream);
}

QString TCustomTraceur::TracerChaine(const QString &AChaine) {
  // Rejected text does not use up a line number.
  if (!FActif || AChaine.isEmpty()) return QString();
  ++FLigneCourante;
  QString ligne;
  if (FAvecNumerosDeLigne) ligne += Format(QStringLiteral("[ %5d ] "), FLigneCourante);
  if (FAvecDateEtHeure)
    ligne +=
        MaintenantTrace().toString(QStringLiteral("dd/MM/yy hh:mm:ss")) + QStringLiteral(" | ");
  if (FIndentation > 0) {
    // The indentation is a number of steps: 3 steps of size 2 give 6 blanks.
    const QString blancs(FIndentation * FTailleIndent, u' ');
    QString texte = AChaine;
    // Continuation lines get the same indentation as the first.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\r\n") + blancs);
    ligne += blancs + texte + QStringLiteral("\r\n");
  } else {
    ligne += AChaine + QStringLiteral("\r\n");
  }
  if (FStream) {
    QByteArray octets;
    // The UTF-8 byte order mark goes out only at position 0, so a stream already positioned after
    // existing content gets none. It is not part of the returned line.
    if (FStream->pos() == 0) octets = QByteArray("\xEF\xBB\xBF", 3);
    octets += ligne.toUtf8();
    // A short write counts as a failure too. The exception leaves before the listener is called,
    // but the line number has already advanced.
    if (FStream->write(octets) != octets.size()) throw EWriteError(Traceur_RS_ErreurEcriture);
  }
  if (OnTraceChange) OnTraceChange(this, ligne);
  return ligne;
}

QString TCustomTraceur::TracerChaine(const QString &AChaine,
                                     std::initializer_list<TFormatArg> Args) {
  // Formatting happens before the activity test, so a faulty format can raise even while the
  // tracer is inactive.
  return TracerChaine(FormatArgs(AChaine, Args, FormatSettings()));
}

// The base class ignores the paragraph type, writes the name as an ordinary line and leaves the
// indentation alone; the end of a paragraph writes nothing.
QString TCustomTraceur::TracerDebutParagraphe(const QString &, const QString &ANomParagraphe) {
  return TracerChaine(ANomParagraphe);
}

QString TCustomTraceur::TracerFinParagraphe(const QString &) {
  return QString();
}

QString TCustomTraceur::TracerAttribut(const QString &ANomAttribut, const QString &AValeur) {
  return TracerChaine(ANomAttribut + QStringLiteral(" = ") + AValeur);
}

// ---------------------------------------------------------------------------------------------
// TTraceSimple and its process-wide list

namespace {

struct TListeTraces {
  TMutex Verrou;
  std::vector<TTraceSimple *> Traces VELMO_GUARDED_BY(Verrou);
  // Unit finalisation: the traces still listed are freed.
  ~TListeTraces() {
    // Works on a copy and releases the lock first, because each delete runs ~TTraceSimple, which
    // takes the same lock and erases itself from Traces. The newest trace goes first. A trace
    // still listed here must have been created with new.
    std::vector<TTraceSimple *> restantes;
    {
      TVerrou l(Verrou);
      restantes = Traces;
    }
    for (auto it = restantes.rbegin(); it != restantes.rend(); ++it) delete *it;
  }
};

TListeTraces &Liste() {
  static TListeTraces liste;
  return liste;
}

}  // namespace

TTraceSimple::TTraceSimple(const QString &aNomTrace, const QString &aNomFichier, bool aTraceDatee,
                           int aNbNiveaux, bool aTracesDeControle)
    : FNomTrace(aNomTrace),
      FNomFichierTrace(aNomFichier),
      FNbNiveaux(aNbNiveaux),
      FTraceDatee(aTraceDatee),
      FTracesControle(aTracesDeControle) {
  // Calling Liste() in the constructor also completes the list before any static trace, so such a
  // trace is destroyed, and leaves the list, before the list itself goes.
  TListeTraces &l = Liste();
  TVerrou v(l.Verrou);
  l.Traces.push_back(this);
}

TTraceSimple::~TTraceSimple() {
  // Runs before unregistering and may write a last control line. Any derived part is already gone,
  // so GetNomFichier resolves to this class's version.
  Desactiver();
  TListeTraces &l = Liste();
  TVerrou v(l.Verrou);
  std::erase(l.Traces, this);
}

void TTraceSimple::EcrireLigne(const QString &aTrace) {
  try {
    const QString nom = GetNomFichier();
    if (nom.isEmpty()) return;
    QFile f(nom);
    // Folders are created only when the file is missing. Each failure from here on just drops the
    // line.
    if (!f.exists()) {
      const QString dossier = QFileInfo(nom).absolutePath();
      if (!QDir().mkpath(dossier)) return;
    }
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    // FNiveauIndentation is already a count of blanks, not of steps.
    const QString blancs(FNiveauIndentation, u' ');
    QString ligne;
    if (FTraceDatee)
      ligne = Format(QStringLiteral("%s : %s%s\r\n"),
                     MaintenantTrace().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss:zzz")), blancs,
                     aTrace);
    else
      ligne = Format(QStringLiteral("%s%s\r\n"), blancs, aTrace);
    f.write(ligne.toUtf8());
  } catch (...) {
    // A trace never disturbs the program it watches.
  }
}

void TTraceSimple::TracerSi(const QString &aTrace, bool aCond, int aNiveau) {
  if (aCond && FNiveauActivation >= aNiveau) EcrireLigne(aTrace);
}

void TTraceSimple::FormatterEtTracer(const QString &aFormat, std::initializer_list<TFormatArg> Args,
                                     int aNiveau) {
  // Tested first so that an inactive trace costs no formatting; a level of 0 or less also stops
  // here.
  if (!EstActive(aNiveau)) return;
  QString texte;
  try {
    texte = FormatArgs(aFormat, Args, FormatSettings());
  } catch (const Exception &) {
    texte = aFormat;  // a faulty format still leaves its text in the trace
  }
  TracerSi(texte, true, aNiveau);
}

void TTraceSimple::Effacer() {
  QFile f(GetNomFichier());
  // A missing file is not created, and an existing one is emptied whatever the activation level.
  if (f.exists()) f.resize(0);
}

void TTraceSimple::Activer(int aNiveau) {
  // With 3 levels, a request for 5 activates level 3. A level count of 0 or less sets no limit.
  if (FNbNiveaux > 0 && aNiveau > FNbNiveaux) aNiveau = FNbNiveaux;
  const int ancien = FNiveauActivation;
  FNiveauActivation = aNiveau;
  ChangementNiveauActivation(ancien, aNiveau);
}

void TTraceSimple::Desactiver() {
  if (FNiveauActivation != 0) {
    // The control line must come before the level drops to 0, since TracerSi would then refuse it.
    // This path does not call ChangementNiveauActivation.
    TracerSi(Traceur_RS_TraceDesactivee, FTracesControle, 1);
    FNiveauActivation = 0;
  }
}

void TTraceSimple::ChangementNiveauActivation(int aAncienNiveau, int aNouveauNiveau) {
  if (!FTracesControle || aAncienNiveau == aNouveauNiveau) return;
  if (aNouveauNiveau <= 0)
    EcrireLigne(Traceur_RS_TraceDesactivee);
  else
    EcrireLigne(Format(Traceur_RS_TraceActivee_D, aNouveauNiveau));
}

void TTraceSimple::Indenter() {
  FNiveauIndentation += 2;
}

void TTraceSimple::Desindenter() {
  // Surplus calls stay at 0, so later lines are not affected by an unbalanced pair.
  FNiveauIndentation = FNiveauIndentation > 2 ? FNiveauIndentation - 2 : 0;
}

TTraceSimple *TTraceSimple::Chercher(const QString &aNomTrace) {
  TListeTraces &l = Liste();
  TVerrou v(l.Verrou);
  // With duplicate names the earliest registered trace wins. The lock covers only the search, so
  // the trace must stay alive while the caller uses the pointer.
  for (TTraceSimple *t : l.Traces)
    if (t->FNomTrace.compare(aNomTrace, Qt::CaseInsensitive) == 0) return t;
  return nullptr;
}

bool TTraceSimple::EstActive(const QString &aNomTrace, int aNiveau) {
  TTraceSimple *t = Chercher(aNomTrace);
  return t && t->EstActive(aNiveau);
}
void TTraceSimple::Effacer(const QString &aNomTrace) {
  if (TTraceSimple *t = Chercher(aNomTrace)) t->Effacer();
}
void TTraceSimple::Activer(const QString &aNomTrace, int aNiveau) {
  if (TTraceSimple *t = Chercher(aNomTrace)) t->Activer(aNiveau);
}
void TTraceSimple::Desactiver(const QString &aNomTrace) {
  if (TTraceSimple *t = Chercher(aNomTrace)) t->Desactiver();
}
void TTraceSimple::Indenter(const QString &aNomTrace) {
  if (TTraceSimple *t = Chercher(aNomTrace)) t->Indenter();
}
void TTraceSimple::Desindenter(const QString &aNomTrace) {
  if (TTraceSimple *t = Chercher(aNomTrace)) t->Desindenter();
}
void TTraceSimple::Tracer(const QString &aNomTrace, const QString &aTrace, int aNiveau) {
  if (TTraceSimple *t = Chercher(aNomTrace)) t->Tracer(aTrace, aNiveau);
}
void TTraceSimple::FormatterEtTracer(const QString &aNomTrace, const QString &aFormat,
                                     std::initializer_list<TFormatArg> Args, int aNiveau) {
  if (TTraceSimple *t = Chercher(aNomTrace)) t->FormatterEtTracer(aFormat, Args, aNiveau);
}
