// The texts a canvas measured and shaped, per font, and the pixels their drawing left: what makes
// repainting the same captions cheap. Kept behind the canvas (TCanvas::TTextes), so that a change
// here compiles this file alone.
#include "platform/vcl/graphique/Canvas.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QTextLayout>
#include <QThread>

#include "platform/vcl/graphique/EmpreinteTexte.h"
#include "platform/vcl/graphique/TraitsTexte.h"

namespace {

// A text once drawn in a font and a decoration: its glyphs and their places from the
// baseline's left, and the lines Qt draws under or through them; or, when its drawing holds
// more than that, the laid-out line that draws it.
struct TTexteForme {
  bool Forme = false;
  // Qt gave no line for it: drawn by drawText when decorated, not at all when plain.
  bool SansLigne = false;
  QList<QGlyphRun> Glyphes;
  QList<TTraitTexte> Traits;
  std::shared_ptr<QTextLayout> Ligne;
  // Drawn as glyph runs: the pixels they left on a plain background.
  TEmpreintesTexte Empreintes;
};

// A text measured in a font, and once drawn, shaped plain, underlined, struck out or both
// (the same words are often drawn plain and as links). All in the direction given.
struct TTexteMesure {
  // Not measured yet: TextOut drew it, nobody asked its width.
  std::optional<int> Largeur;
  TTexteForme Formes[4];
  Qt::LayoutDirection Sens = Qt::LeftToRight;
  // TextOut drew it before (TCanvas::TexteRedessine; a first drawing is only noted in
  // TTextesVus).
  bool DessineParTextOut = false;
};

// A text and its hash, computed once when first needed: a text TextOut draws for the first time
// is looked up in its font's table and then noted by the same hash.
class TTexteHache {
 public:
  explicit TTexteHache(const QString &ATexte) : Texte(ATexte) {}
  const QString &Texte;
  size_t Hache() const {
    if (!hache_) hache_ = std::hash<QString>()(Texte);
    return *hache_;
  }

 private:
  mutable std::optional<size_t> hache_;
};

struct THacheTexte {
  using is_transparent = void;
  size_t operator()(const QString &A) const noexcept { return std::hash<QString>()(A); }
  size_t operator()(const TTexteHache &A) const noexcept { return A.Hache(); }
};

// Texts compared as their UTF-16 units, which QString's own comparison, made for ordering,
// does at several times the cost.
struct TTextesEgaux {
  using is_transparent = void;
  bool operator()(const QString &A, const QString &B) const noexcept {
    return A.size() == B.size() &&
           std::memcmp(A.constData(), B.constData(), size_t(A.size()) * sizeof(QChar)) == 0;
  }
  bool operator()(const TTexteHache &A, const QString &B) const noexcept {
    return (*this)(A.Texte, B);
  }
  bool operator()(const QString &A, const TTexteHache &B) const noexcept {
    return (*this)(A, B.Texte);
  }
};
// The texts measured and shaped in one font.
using TTextesMesures = std::unordered_map<QString, TTexteMesure, THacheTexte, TTextesEgaux>;

// The texts TextOut drew in one font, as their hashes: what tells a text's second drawing (from
// kept glyphs from then on) from its first. A text drawn once, such as a number that changes at
// each paint, costs eight bytes here, where an entry with room for its shapings and pixels would
// be made and freed again for each, its memory pushing the glyph caches out of the processor's.
// Bounded (forgotten as a whole when half full). Two texts of one hash only send the second's
// first drawing through the kept glyphs, which give the same pixels.
class TTextesVus {
 public:
  // Whether the text of hash AHache was noted before; it is noted from now on.
  bool Noter(size_t AHache) {
    // 0 marks an empty slot.
    if (AHache == 0) AHache = 1;
    if (cases_.empty()) cases_.assign(Cases, 0);
    size_t i = AHache & (Cases - 1);
    for (; cases_[i] != 0; i = (i + 1) & (Cases - 1))
      if (cases_[i] == AHache) return true;
    if (nombre_ >= Cases / 2) {
      std::fill(cases_.begin(), cases_.end(), 0);
      nombre_ = 0;
      i = AHache & (Cases - 1);
    }
    cases_[i] = AHache;
    ++nombre_;
    return false;
  }

 private:
  static constexpr size_t Cases = 2048;
  std::vector<size_t> cases_;
  size_t nombre_ = 0;
};

// The texts of one face, height and weight (what an advance depends on).
struct TLargeursPolice {
  QString Nom;
  int Hauteur = 0;
  bool Gras = false, Italique = false;
  TTextesMesures Textes;
  TTextesVus DessinesParTextOut;
};

// What the canvases of the program's main thread measured and shaped, whatever the canvas: a
// control painted for the first time (each control has a canvas of its own, and a form opened
// again has new controls) finds the captions the others already measured and shaped. Keyed by
// all a plain line depends on: the face (family, height, weight, slant), the text, and for its
// glyphs the device's resolution and the direction. Decorated lines are not kept here: their
// lines depend on the pen. Bounded (forgotten as a whole when full), forgotten when a face is
// registered or removed, and freed with the application (the glyphs hold its font engines).
class TMemoTextesFil {
 public:
  struct TCle {
    TIdentiteFace Face;
    QString Texte;
    bool operator==(const TCle &B) const {
      return Face == B.Face && TTextesEgaux()(Texte, B.Texte);
    }
  };
  struct THacheCle {
    size_t operator()(const TCle &C) const noexcept { return qHashMulti(0, C.Face, C.Texte); }
  };
  // The glyphs of a plain line, as TTexteForme holds them, at one resolution and direction.
  struct TFormeSimple {
    int DpiX = 0, DpiY = 0;
    Qt::LayoutDirection Sens = Qt::LeftToRight;
    bool SansLigne = false;
    QList<QGlyphRun> Glyphes;
  };
  struct TEntree {
    std::optional<int> Largeur;
    std::optional<TFormeSimple> Forme;
  };

  // The memo of the calling thread when it is the application's main thread, nullptr on any
  // other thread or without an application.
  static TMemoTextesFil *DuFil() {
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) return nullptr;
    if (!Instance()) {
      Instance() = new TMemoTextesFil;
      qAddPostRoutine([] {
        delete Instance();
        Instance() = nullptr;
      });
    }
    return Instance();
  }

  TEntree &Entree(const TFont &APolice, const QString &ATexte) {
    if (const uint32_t g = GenerationFaces(); g != generation_) {
      generation_ = g;
      entrees_.clear();
    }
    if (entrees_.size() >= MaxEntrees) entrees_.clear();
    return entrees_[TCle{TIdentiteFace::De(*APolice.Face()), ATexte}];
  }

 private:
  static TMemoTextesFil *&Instance() {
    static TMemoTextesFil *memo = nullptr;
    return memo;
  }
  static constexpr size_t MaxEntrees = 2048;
  std::unordered_map<TCle, TEntree, THacheCle> entrees_;
  uint32_t generation_ = GenerationFaces();
};

}  // namespace

struct TCanvas::TTextes {
  // The Qt metrics of the current font (made again when the font changes).
  std::unique_ptr<QFontMetrics> Metriques;
  // The advances measured per face, height and weight, and the lines shaped for drawing, the
  // most recently used font first: a text drawn in turns of a few fonts, or only recoloured, is
  // shaped once per font.
  std::vector<std::unique_ptr<TLargeursPolice>> Largeurs;
  TLargeursPolice *Courantes = nullptr;
  uint32_t Generation = 0;
  // The text last looked up, its table and its entry: none when it was not there, or after a
  // table was emptied (a table made since, even at the same address, has not got it either).
  QString TexteDernier;
  TLargeursPolice *TableDerniere = nullptr;
  TTexteMesure *Derniere = nullptr;
  // The thread the kept lines were shaped on: they hold font engines that only it may use.
  std::thread::id FilLignes;
  // The bytes kept by the texts' imprints, all forgotten when they pass a bound (first in, last
  // out: the imprints count on it until they go).
  size_t OctetsEmpreintes = 0;

  const QFontMetrics &MetriquesQt(const TFont &APolice);
  // The texts measured and shaped in the font given.
  TTextesMesures &TextesPolice(const TFont &APolice);
  // A text of the font given, measured.
  TTexteMesure &Mesure(const TFont &APolice, const QString &Text);
  // A text of the font given, measured or not.
  TTexteMesure &Entree(const TFont &APolice, const QString &Text);
  // The same when the table has it, nullptr otherwise: nothing is added.
  TTexteMesure *Chercher(const TFont &APolice, const TTexteHache &Text);
  // Whether Text is the text last looked up in the current table.
  bool EstDernier(const QString &Text) const {
    return TableDerniere == Courantes && Text.isSharedWith(TexteDernier) &&
           Text.constData() == TexteDernier.constData() && Text.size() == TexteDernier.size();
  }
  void OublierEmpreintes();
};

void TCanvas::TSupprimeTextes::operator()(TTextes *ATextes) const noexcept {
  delete ATextes;
}

TCanvas::TTextes &TCanvas::Textes() {
  if (!FTextes) FTextes.reset(new TTextes);
  return *FTextes;
}

void TCanvas::PoliceChangee() {
  if (!FTextes) return;
  FTextes->Metriques.reset();
  FTextes->Courantes = nullptr;
}

size_t TCanvas::OctetsEmpreintes() const {
  return FTextes ? FTextes->OctetsEmpreintes : 0;
}

const QFontMetrics &TCanvas::MetriquesQt() {
  return Textes().MetriquesQt(FFont);
}

const QFontMetrics &TCanvas::TTextes::MetriquesQt(const TFont &APolice) {
  if (!Metriques) Metriques = std::make_unique<QFontMetrics>(APolice.PoliceQt());
  return *Metriques;
}

TTextesMesures &TCanvas::TTextes::TextesPolice(const TFont &APolice) {
  if (const uint32_t g = GenerationFaces(); g != Generation) {
    Generation = g;
    Derniere = nullptr;
    Largeurs.clear();
    Courantes = nullptr;
    Metriques.reset();
  }
  if (!Courantes) {
    const QString nom = APolice.GetName();
    const int hauteur = APolice.GetHeight();
    const bool gras = APolice.GetStyle().Contains(fsBold);
    const bool italique = APolice.GetStyle().Contains(fsItalic);
    auto it = std::find_if(Largeurs.begin(), Largeurs.end(), [&](const auto &t) {
      return t->Hauteur == hauteur && t->Gras == gras && t->Italique == italique && t->Nom == nom;
    });
    if (it == Largeurs.end()) {
      // A bounded memory: the least recently used font is forgotten.
      constexpr size_t MaxPolices = 8;
      if (Largeurs.size() >= MaxPolices) {
        Derniere = nullptr;
        Largeurs.pop_back();
      }
      auto t = std::make_unique<TLargeursPolice>();
      t->Nom = nom;
      t->Hauteur = hauteur;
      t->Gras = gras;
      t->Italique = italique;
      Largeurs.insert(Largeurs.begin(), std::move(t));
    } else if (it != Largeurs.begin()) {
      std::rotate(Largeurs.begin(), it, it + 1);
    }
    Courantes = Largeurs.front().get();
  }
  auto &textes = Courantes->Textes;
  // A bounded memory: forgotten as a whole when full.
  constexpr size_t MaxTextes = 1024;
  if (textes.size() >= MaxTextes) {
    Derniere = nullptr;
    textes.clear();
  }
  return textes;
}

TTexteMesure &TCanvas::TTextes::Entree(const TFont &APolice, const QString &Text) {
  auto &textes = TextesPolice(APolice);
  // A word is measured, then drawn, by the same string: found again without hashing it. The
  // string kept shares its data, which therefore cannot change or be freed meanwhile.
  if (Derniere && EstDernier(Text)) return *Derniere;
  TTexteMesure &mesure = textes.try_emplace(Text).first->second;
  Derniere = &mesure;
  TableDerniere = Courantes;
  TexteDernier = Text;
  return mesure;
}

TTexteMesure *TCanvas::TTextes::Chercher(const TFont &APolice, const TTexteHache &Text) {
  auto &textes = TextesPolice(APolice);
  if (EstDernier(Text.Texte)) return Derniere;
  const auto it = textes.find(Text);
  Derniere = it == textes.end() ? nullptr : &it->second;
  TableDerniere = Courantes;
  TexteDernier = Text.Texte;
  return Derniere;
}

TTexteMesure &TCanvas::TTextes::Mesure(const TFont &APolice, const QString &Text) {
  TTexteMesure &mesure = Entree(APolice, Text);
  if (!mesure.Largeur) {
    TMemoTextesFil *memo = TMemoTextesFil::DuFil();
    TMemoTextesFil::TEntree *entree = memo ? &memo->Entree(APolice, Text) : nullptr;
    if (entree && entree->Largeur) {
      mesure.Largeur = *entree->Largeur;
    } else {
      mesure.Largeur = MetriquesQt(APolice).horizontalAdvance(Text);
      if (entree) entree->Largeur = mesure.Largeur;
    }
  }
  return mesure;
}

int TCanvas::LargeurTexte(const QString &Text) {
  return *Textes().Mesure(FFont, Text).Largeur;
}

std::optional<int> TCanvas::LargeurConnue(const QString &Text) {
  const TTexteMesure *mesure = Textes().Chercher(FFont, TTexteHache(Text));
  return mesure ? mesure->Largeur : std::nullopt;
}

bool TCanvas::TexteRedessine(const QString &Text) {
  TTextes &d = Textes();
  const TTexteHache texte(Text);
  TTexteMesure *mesure = d.Chercher(FFont, texte);
  if (mesure && mesure->DessineParTextOut) return true;
  // Drawn once before: from now on it has an entry, which its drawing from kept glyphs fills.
  if (!d.Courantes->DessinesParTextOut.Noter(texte.Hache())) return false;
  d.Entree(FFont, Text).DessineParTextOut = true;
  return true;
}

namespace {

// How a line laid out alone draws: exactly as QPainter::drawText would unless it holds a tab,
// a line or paragraph break, an object or a control character; nothing, not even an
// underline, when it has no ink.
enum class TGenreLigne : uint8_t { Simple, Blanche, Autre };
TGenreLigne GenreLigne(const QString &ATexte) {
  bool encre = false;
  for (QChar c : ATexte) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029 || u == 0xFFFC)
      return TGenreLigne::Autre;
    if (u != u' ') encre = true;
  }
  return encre ? TGenreLigne::Simple : TGenreLigne::Blanche;
}

}  // namespace

void TCanvas::DessinerLigne(QPainter &P, int X, int ABaseLigne, const QString &Text) {
  const TGenreLigne genre = GenreLigne(Text);
  const QFont &police = FFont.PoliceQt();
  const bool decoree = police.underline() || police.strikeOut();
  // Spaces leave no pixel unless a line runs under or through them.
  if (Text.isEmpty() || (genre == TGenreLigne::Blanche && !decoree)) return;
  if (genre != TGenreLigne::Simple) {
    PeintreTexte(true);
    P.drawText(QPointF(X, ABaseLigne), Text);
    return;
  }
  TTextes &d = Textes();
  if (const std::thread::id fil = std::this_thread::get_id(); fil != d.FilLignes) {
    d.FilLignes = fil;
    d.Derniere = nullptr;
    d.Largeurs.clear();
    d.Courantes = nullptr;
  }
  TTexteMesure &t = d.Mesure(FFont, Text);
  if (t.Sens != P.layoutDirection()) {
    for (TTexteForme &f : t.Formes) f = TTexteForme();
    t.Sens = P.layoutDirection();
  }
  TTexteForme &f = t.Formes[(police.underline() ? 1 : 0) + (police.strikeOut() ? 2 : 0)];
  if (!f.Forme && !decoree) {
    // Shaped already by another canvas of the thread at this resolution and direction.
    TMemoTextesFil *memo = TMemoTextesFil::DuFil();
    if (memo) {
      const std::optional<TMemoTextesFil::TFormeSimple> &m = memo->Entree(FFont, Text).Forme;
      if (m && m->DpiX == P.device()->logicalDpiX() && m->DpiY == P.device()->logicalDpiY() &&
          m->Sens == P.layoutDirection()) {
        f.Forme = true;
        f.SansLigne = m->SansLigne;
        f.Glyphes = m->Glyphes;
      }
    }
  }
  if (!f.Forme) {
    f.Forme = true;
    // Laid out as the painter lays drawText out: the painter's font on its device, the
    // painter's direction, from the point given, on one line that never wraps.
    auto mise = std::make_shared<QTextLayout>(Text, police, P.device());
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(P.layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    mise->setTextOption(option);
    mise->setCacheEnabled(true);
    mise->beginLayout();
    QTextLine ligne = mise->createLine();
    if (ligne.isValid()) ligne.setLineWidth(1e7);
    mise->endLayout();
    if (!ligne.isValid()) {
      f.SansLigne = true;
    } else if (!decoree || TraitsDeLigne(ligne, *P.device(), P.pen(), f.Traits)) {
      // From the baseline's left, as the painter places drawText's glyphs; the decorations
      // apart, drawn after all the glyphs as the line draws them.
      f.Glyphes = ligne.glyphRuns();
      const QPointF base(0, ligne.ascent());
      for (QGlyphRun &g : f.Glyphes) {
        QList<QPointF> places = g.positions();
        for (QPointF &pt : places) pt -= base;
        g.setPositions(places);
        g.setUnderline(false);
        g.setStrikeOut(false);
        g.setOverline(false);
      }
    } else {
      f.Ligne = std::move(mise);
    }
    if (!decoree) {
      if (TMemoTextesFil *memo = TMemoTextesFil::DuFil())
        memo->Entree(FFont, Text).Forme =
            TMemoTextesFil::TFormeSimple{P.device()->logicalDpiX(), P.device()->logicalDpiY(),
                                         P.layoutDirection(), f.SansLigne, f.Glyphes};
    }
  }
  if (f.SansLigne) {
    if (decoree) {
      PeintreTexte(true);
      P.drawText(QPointF(X, ABaseLigne), Text);
    }
    return;
  }
  if (f.Ligne) {
    const QTextLine ligne = f.Ligne->lineAt(0);
    // The line puts its baseline at its ascent below the point given.
    ligne.draw(&P, QPointF(X, ABaseLigne - ligne.ascent()));
    return;
  }
  // A word drawn again on the background it was last drawn on is copied, not blended again
  // glyph by glyph; the second time, what it left there is kept.
  const std::optional<TPlaceTexte> place =
      f.Empreintes.Place(P, QPoint(X, ABaseLigne), f.Glyphes, f.Traits);
  if (place && f.Empreintes.Copier(*place)) return;
  for (const QGlyphRun &g : f.Glyphes) P.drawGlyphRun(QPointF(X, ABaseLigne), g);
  DessinerTraits(P, QPoint(X, ABaseLigne), f.Traits);
  if (place) {
    // A bounded memory: forgotten as a whole when full.
    constexpr size_t MaxOctetsEmpreintes = size_t(4) << 20;
    if (d.OctetsEmpreintes >= MaxOctetsEmpreintes) d.OublierEmpreintes();
    f.Empreintes.Capturer(*place, d.OctetsEmpreintes);
  }
}

void TCanvas::TTextes::OublierEmpreintes() {
  for (const auto &table : Largeurs)
    for (auto &[texte, mesure] : table->Textes)
      for (TTexteForme &f : mesure.Formes) f.Empreintes.Oublier();
}
