/*
 * Checks two ways of writing trace lines. TCustomTraceur builds a line, writes it to a stream it
 * owns, if it has one, and returns the text; these tests compare that result with the bytes in a
 * memory buffer and with what the listener received. TTraceSimple writes to a file and must be
 * activated first; while it lives it can also be reached by name through static calls. Dates come
 * from the process clock, which one test replaces to get exact text.
 */
#include <gtest/gtest.h>

#include "tests/core/texte/Impression.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/texte/Traceur.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "tests/core/texte/Utf16Test.h"
#include "tests/support/TestEnv.h"

namespace {

struct TTraceurSurTampon {
  // The tracer takes ownership of this buffer, so the pointer is valid only while Traceur lives.
  // It must stay declared before Traceur, whose initializer opens it: members are initialized in
  // declaration order.
  QBuffer *Tampon = new QBuffer;
  TCustomTraceur Traceur{[this] {
    Tampon->open(QIODevice::ReadWrite);
    return std::unique_ptr<QIODevice>(Tampon);
  }()};
  QByteArray Octets() const { return Tampon->data(); }
};

TEST(Traceur, LignesIndenteesNumeroteesEtMarqueDOrdre) {
  TTraceurSurTampon t;
  QStringList recues;
  t.Traceur.OnTraceChange = [&](TCustomTraceur *tr, const QString &l) {
    EXPECT_EQ(tr, &t.Traceur);
    recues.append(l);
  };
  t.Traceur.SetIndentation(2);
  t.Traceur.SetTailleIndent(3);
  // Two levels of three columns give six spaces, repeated on each line inside the text, and a line
  // end is added.
  EXPECT_EQ(t.Traceur.TracerChaine(S(u"a\r\nb")), S(u"      a\r\n      b\r\n"));
  EXPECT_EQ(t.Octets(), QByteArray("\xEF\xBB\xBF      a\r\n      b\r\n"));

  // An inactive tracer and an empty text write nothing and do not advance the line number.
  t.Traceur.SetActif(false);
  EXPECT_EQ(t.Traceur.TracerChaine(S(u"x")), S(u""));
  t.Traceur.SetActif(true);
  EXPECT_EQ(t.Traceur.TracerChaine(S(u"")), S(u""));
  // The counter advances once per written text, not per line: the two-line text above took one
  // number, even with numbering off. The next text is therefore number 2.
  EXPECT_EQ(t.Traceur.GetLigneCourante(), 1);

  t.Traceur.SetIndentation(0);
  t.Traceur.SetAvecNumerosDeLigne(true);
  EXPECT_EQ(t.Traceur.TracerAttribut(S(u"clé"), S(u"é")), S(u"[     2 ] clé = é\r\n"));
  EXPECT_EQ(t.Traceur.TracerChaine(S(u"n=%d"), {7}), S(u"[     3 ] n=7\r\n"));
  EXPECT_EQ(t.Traceur.TracerDebutParagraphe(S(u"type"), S(u"nom")), S(u"[     4 ] nom\r\n"));
  EXPECT_EQ(t.Traceur.TracerFinParagraphe(S(u"type")), S(u""));
  t.Traceur.SetAvecNumerosDeLigne(false);
  t.Traceur.SetAvecDateEtHeure(true);
  const QString datee = t.Traceur.TracerChaine(S(u"d"));
  EXPECT_TRUE(QRegularExpression(S(u"^\\d\\d/\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d \\| d\\r\\n$"))
                  .match(datee)
                  .hasMatch())
      << datee.toStdString();

  // Only the first line carries the byte-order mark; the listener got every written line.
  EXPECT_EQ(t.Octets().count("\xEF\xBB\xBF"), 1);
  EXPECT_EQ(QString::fromUtf8(t.Octets().mid(3)), recues.join(QString()));
}

// A dated line carries the local time of the process clock, which a test's clock moves; a file's
// trace as well, to the millisecond.
TEST(Traceur, LaDateDUneLigneEstCelleDeLHorlogeDuProcessus) {
  THorlogeManuelle horloge(86400000, 13354121229000 + 42);  // 2024-03-05 14:07:09.042 UTC
  TRemplacementHorloge remplacement(horloge);
  // Paris is one hour ahead of UTC on this date, so 14:07:09 is written as 15:07:09.
  const testenv::TFuseau paris("Europe/Paris");
  TTraceurSurTampon t;
  t.Traceur.SetAvecDateEtHeure(true);
  EXPECT_EQ(t.Traceur.TracerChaine(S(u"d")), S(u"05/03/24 15:07:09 | d\r\n"));

  const QString fichier = testenv::NouveauDossier() + S(u"/trace.txt");
  TTraceSimple trace(S(u"essai"), fichier);
  trace.Activer();
  trace.Tracer(S(u"e"));
  QFile f(fichier);
  // The trace object is still alive here, so the line must reach the file without waiting for its
  // destruction.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("05/03/2024 15:07:09:042 : e\r\n"));
}

TEST(Traceur, BornesDesReglages) {
  TCustomTraceur t;
  // The indent size is clamped to the range 1 to 8.
  struct {
    int Valeur, Attendu;
  } tailles[] = {{0, 1}, {12, 8}, {5, 5}, {-3, 1}};
  for (const auto &c : tailles) {
    t.SetTailleIndent(c.Valeur);
    EXPECT_EQ(t.GetTailleIndent(), c.Attendu);
  }
  t.SetIndentation(-1);
  EXPECT_EQ(t.GetIndentation(), 0);
  // Without a stream the line is still built and returned.
  EXPECT_EQ(t.TracerChaine(S(u"x")), S(u"x\r\n"));
}

TEST(Traceur, UneErreurDuFluxRemonte) {
  auto *lecture = new QBuffer;
  lecture->open(QIODevice::ReadOnly);
  // The tracer owns the buffer from here on, so the test does not delete it. Being open for
  // reading only, it refuses the write.
  TCustomTraceur t{std::unique_ptr<QIODevice>(lecture)};
  EXPECT_THROW(t.TracerChaine(S(u"x")), EWriteError);
}

TEST(TraceSimple, LignesDateesNiveauxEtControle) {
  const QString fichier = testenv::NouveauDossier() + S(u"/sous/dossier/trace.log");
  {
    // This trace dates its lines, has two levels and also records its activation and deactivation.
    // The block matters: destroying the trace writes the final line and removes its name from
    // those Chercher can find.
    TTraceSimple t(S(u"essai"), fichier, true, 2, true);
    EXPECT_EQ(TTraceSimple::Chercher(S(u"ESSAI")), &t);
    t.Tracer(S(u"invisible"));  // not active yet
    t.Activer(5);               // at most the number of levels
    EXPECT_EQ(t.GetNiveauActivation(), 2);
    t.Indenter();
    // The static form finds the trace by name, and level 2 passes because the activation level is
    // 2.
    TTraceSimple::Tracer(S(u"essai"), S(u"détail"), 2);
    t.Desindenter();
    t.TracerSi(S(u"non"), false, 1);
    // No trace has this name, so the call does nothing.
    TTraceSimple::Tracer(S(u"autre"), S(u"ailleurs"), 1);
  }
  EXPECT_EQ(TTraceSimple::Chercher(S(u"essai")), nullptr);
  QFile f(fichier);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray contenu = f.readAll();
  EXPECT_FALSE(contenu.startsWith("\xEF\xBB\xBF"));
  const QStringList lignes = QString::fromUtf8(contenu).split(S(u"\r\n"));
  // Three lines that each end in a line break split into four parts, the last one empty.
  ASSERT_EQ(lignes.size(), 4) << contenu.toStdString();
  const QString date = S(u"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3} : ");
  const QString attendues[] = {S(u"Trace activée \\(2\\)\\."), S(u"  détail"),
                               S(u"Trace désactivée\\.")};
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(
        QRegularExpression(S(u"^") + date + attendues[i] + u'$').match(lignes[i]).hasMatch())
        << lignes[i].toStdString();
  EXPECT_EQ(lignes[3], S(u""));
}

TEST(TraceSimple, SansDateEtSansDossierPossible) {
  const QString dossier = testenv::NouveauDossier();
  QFile bloqueur(dossier + S(u"/fichier"));
  ASSERT_TRUE(bloqueur.open(QIODevice::WriteOnly));
  bloqueur.close();
  // The folder cannot be created (a file stands in its place): nothing is written, nothing raises.
  TTraceSimple impossible(S(u"i"), dossier + S(u"/fichier/x/trace.log"), false);
  impossible.Activer();
  impossible.Tracer(S(u"perdu"));

  TTraceSimple t(S(u"s"), dossier + S(u"/s.log"), false);
  t.Activer();
  t.FormatterEtTracer(S(u"%s-%d"), {S(u"a"), 3});
  // An argument that does not suit the format does not raise; the format text is written as it
  // stands.
  t.FormatterEtTracer(S(u"%d"), {S(u"pas un nombre")});
  QFile f(dossier + S(u"/s.log"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("a-3\r\n%d\r\n"));
  t.Effacer();
  EXPECT_EQ(QFileInfo(dossier + S(u"/s.log")).size(), 0);
}

}  // namespace
