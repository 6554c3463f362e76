// Traces. TCustomTraceur writes indented, optionally numbered and dated lines to a stream in
// UTF-8 and reports each line to a listener; framework components take one as an optional
// argument and test for it before use. TTraceSimple is a levelled trace appended to a named text
// file; its instances are listed process-wide so a trace can be reached by its name.
#pragma once
#include <functional>
#include <initializer_list>
#include <memory>

#include <QString>

#include "platform/base/Format.h"

class QIODevice;

class TCustomTraceur {
 public:
  using TTraceChangeEvent = std::function<void(TCustomTraceur *ATraceur, const QString &ALigne)>;

  // The tracer owns the stream (may be empty: lines are then only built and reported).
  explicit TCustomTraceur(std::unique_ptr<QIODevice> AStream = nullptr);
  virtual ~TCustomTraceur();
  TCustomTraceur(const TCustomTraceur &) = delete;
  TCustomTraceur &operator=(const TCustomTraceur &) = delete;

  bool GetActif() const { return FActif; }
  void SetActif(bool AValeur) { FActif = AValeur; }
  int GetIndentation() const { return FIndentation; }
  void SetIndentation(int AValeur) { FIndentation = AValeur < 0 ? 0 : AValeur; }
  int GetTailleIndent() const { return FTailleIndent; }
  void SetTailleIndent(int AValeur) {
    FTailleIndent = AValeur < 1 ? 1 : (AValeur > 8 ? 8 : AValeur);
  }
  bool GetAvecNumerosDeLigne() const { return FAvecNumerosDeLigne; }
  void SetAvecNumerosDeLigne(bool AValeur) { FAvecNumerosDeLigne = AValeur; }
  bool GetAvecDateEtHeure() const { return FAvecDateEtHeure; }
  void SetAvecDateEtHeure(bool AValeur) { FAvecDateEtHeure = AValeur; }
  int GetLigneCourante() const { return FLigneCourante; }
  QIODevice *GetStream() const { return FStream.get(); }
  void SetStream(std::unique_ptr<QIODevice> AStream);
  TTraceChangeEvent OnTraceChange;

  // Each returns the line as written (the empty text when nothing was written). Stream errors
  // reach the caller (EWriteError).
  virtual QString TracerDebutParagraphe(const QString &ATypeParagraphe,
                                        const QString &ANomParagraphe);
  virtual QString TracerChaine(const QString &AChaine);
  virtual QString TracerChaine(const QString &AChaine, std::initializer_list<TFormatArg> Args);
  virtual QString TracerFinParagraphe(const QString &ATypeParagraphe);
  virtual QString TracerAttribut(const QString &ANomAttribut, const QString &AValeur);

 private:
  bool FActif = true;
  int FIndentation = 0;
  int FTailleIndent = 2;
  std::unique_ptr<QIODevice> FStream;
  int FLigneCourante = 0;
  bool FAvecNumerosDeLigne = false;
  bool FAvecDateEtHeure = false;
};

class TTraceSimple {
 public:
  // Registers the instance in the process-wide list (unregistered when destroyed; instances still
  // listed at exit are freed then).
  TTraceSimple(const QString &aNomTrace, const QString &aNomFichier, bool aTraceDatee = true,
               int aNbNiveaux = 1, bool aTracesDeControle = false);
  virtual ~TTraceSimple();
  TTraceSimple(const TTraceSimple &) = delete;
  TTraceSimple &operator=(const TTraceSimple &) = delete;

  virtual QString GetNomFichier() const { return FNomFichierTrace; }
  QString GetNomTrace() const { return FNomTrace; }
  int GetNiveauActivation() const { return FNiveauActivation; }

  // Active for traces of level aNiveau (1 is the most important).
  bool EstActive(int aNiveau = 1) const { return FNiveauActivation >= aNiveau && aNiveau > 0; }
  // Empties the trace file.
  void Effacer();
  // Traces of level 1 to aNiveau (at most the number of levels) are written from now on.
  void Activer(int aNiveau = 1);
  void Desactiver();
  void Indenter();
  void Desindenter();
  void Tracer(const QString &aTrace, int aNiveau = 1) { TracerSi(aTrace, true, aNiveau); }
  void FormatterEtTracer(const QString &aFormat, std::initializer_list<TFormatArg> Args,
                         int aNiveau = 1);
  void TracerSi(const QString &aTrace, bool aCond, int aNiveau);

  // The same operations on the listed trace of that name (nothing happens when there is none).
  static TTraceSimple *Chercher(const QString &aNomTrace);
  static bool EstActive(const QString &aNomTrace, int aNiveau);
  static void Effacer(const QString &aNomTrace);
  static void Activer(const QString &aNomTrace, int aNiveau);
  static void Desactiver(const QString &aNomTrace);
  static void Indenter(const QString &aNomTrace);
  static void Desindenter(const QString &aNomTrace);
  static void Tracer(const QString &aNomTrace, const QString &aTrace, int aNiveau);
  static void FormatterEtTracer(const QString &aNomTrace, const QString &aFormat,
                                std::initializer_list<TFormatArg> Args, int aNiveau);

 protected:
  virtual void ChangementNiveauActivation(int aAncienNiveau, int aNouveauNiveau);
  // Appends one line; never raises.
  void EcrireLigne(const QString &aTrace);

 private:
  QString FNomTrace;
  QString FNomFichierTrace;
  int FNbNiveaux;
  int FNiveauActivation = 0;
  int FNiveauIndentation = 0;
  bool FTraceDatee;
  bool FTracesControle;
};
