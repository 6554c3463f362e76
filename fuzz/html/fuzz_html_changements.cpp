// A document painted, then changed through its public interface and painted again after each
// change: styles, attributes, texts, colours and input states of its nodes, the document's
// settings (zoom, font, colours, spacing, margin, state), the theme, a search, the paint's
// context (selections on their backgrounds, the control under the pointer) and its size.
// Property: each paint is, pixel for pixel, the paint of a document given the same text and the
// same changes before its first paint (its own replay, or a layout that kept something from an
// earlier pass, never shows an older picture). A debug build also checks each replay against a
// whole pass. Input: the HTML text up to the first NUL byte, then the changes, four bytes each.
#include <QImage>

#include <cstring>
#include <vector>

#include "core/systeme/OptionsDynamiques.h"
#include "fuzz/GrainesGenerees.h"
#include "fuzz/html/ProprietesArbreHtml.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {

constexpr size_t ChangementsMax = 8;
constexpr int LargeurMax = 160, HauteurMax = 120;

struct TChangement {
  uint8_t Code, A, B, C;
};

// What a paint is given beyond the document: its context and its size.
struct TPeinture {
  TContextePeinture Contexte;
  int Largeur = LargeurMax, Hauteur = HauteurMax;
};

const char *const Proprietes[] = {
    "color",           "background-color", "font-size", "font-weight", "font-style",
    "text-decoration", "text-align",       "margin",    "padding",     "border",
    "white-space",     "text-overflow",    "width",     "line-height", "font-family",
    "vertical-align",  "overflow",         "height",    "text-shadow", "list-style-type"};
const char *const Valeurs[] = {
    "#c03010",     "red", "14pt",      "bold",   "italic", "underline", "center",
    "3px",         "50%", "1px solid", "nowrap", "clip",   "40px",      "150%",
    "Courier New", "sub", "hidden",    "none",   "larger", "justify",   "2px 1px #00f"};
const char *const Textes[] = {
    "", "mot", "deux mots", "un texte bien plus long que la ligne", "a\rb", "  espaces  "};
const TColor Couleurs[] = {clNone, 0x2050C0, 0xC03010, 0x00FF00, clWindowText, 0xFFFFFF};
const TypeAttributHtml Attributs[] = {ahBorder,      ahHidden,         ahHref,    ahType,
                                      ahCellPadding, ahRowSpan,        ahColSpan, ahValue,
                                      ahChecked,     ahOverrideFtSize, ahClass,   ahSize};
const char *const ValeursAttributs[] = {"2", "#x", "checkbox", "over", "button", "texte", "0"};

// The node a change names: the document for 0, else one of the flat list.
THtmlContent *Noeud(THtmlDocument &ADoc, uint8_t AIndex) {
  const auto &plate = ADoc.FlatChildNodes();
  const size_t i = AIndex % (plate.size() + 1);
  return i == 0 ? static_cast<THtmlContent *>(&ADoc) : plate[i - 1];
}

THtmlInLine *EnLigne(THtmlContent *ANoeud) {
  return ANoeud->EstBloc() ? nullptr : static_cast<THtmlInLine *>(ANoeud);
}

template <class T, size_t N>
const T &Parmi(const T (&ATable)[N], uint8_t AIndex) {
  return ATable[AIndex % N];
}

// One change, on the document and on the paint it gets next.
void Appliquer(THtmlDocument &d, TPeinture &p, const TChangement &c) {
  const QString texte = QString::fromLatin1(Parmi(Textes, c.C));
  switch (c.Code % 16) {
    case 0:
      Noeud(d, c.A)->ApplyStyleDeclaration(QString::fromLatin1(Parmi(Proprietes, c.B)),
                                           QString::fromLatin1(Parmi(Valeurs, c.C)));
      break;
    case 1:
      if (THtmlInLine *n = EnLigne(Noeud(d, c.A))) n->SetClearText(texte);
      break;
    case 2:
      Noeud(d, c.A)->SetColorFont(Parmi(Couleurs, c.C));
      break;
    case 3:
      Noeud(d, c.A)->SetColorBack(Parmi(Couleurs, c.C));
      break;
    case 4:
      if (THtmlInLine *n = EnLigne(Noeud(d, c.A))) {
        switch (c.B % 4) {
          case 0:
            n->SetChecked(c.C & 1);
            break;
          case 1:
            n->SetDown(c.C & 1);
            break;
          case 2:
            n->SetDisabled(c.C & 1);
            break;
          default:
            n->SetValue(texte);
        }
      }
      break;
    case 5:
      Noeud(d, c.A)->ApplyAttribute(Parmi(Attributs, c.B),
                                    QString::fromLatin1(Parmi(ValeursAttributs, c.C)));
      break;
    case 6:
      d.SetZoomFactor(0.5 + (c.C % 8) * 0.25);
      break;
    case 7:
      d.SetOverrideFontColor(c.C % 3 == 0 ? 0 : Parmi(Couleurs, c.C));
      break;
    case 8:
      d.SetDefaultFont(QString::fromLatin1(c.B & 1 ? "Arial" : "Courier New"), 6 + c.C % 8,
                       c.B & 2 ? TFontStyles{fsBold} : TFontStyles{});
      break;
    case 9: {
      // A selection of the subtree, on a background or not; the document's 0 clears them.
      THtmlContent *n = Noeud(d, c.A);
      if (n == &d)
        p.Contexte.Selections.clear();
      else
        p.Contexte.Selections.push_back({n, c.B & 1 ? Parmi(Couleurs, c.C) : clNone});
      break;
    }
    case 10:
      p.Contexte.Over = EnLigne(Noeud(d, c.A));
      break;
    case 11: {
      bool &sombre = OptionsLibrairies().GestionThemesVCL.ModeSombre;
      sombre = !sombre;
      break;
    }
    case 12:
      d.SearchWords({texte.left(3)},
                    c.B & 1 ? TypeSearchSensitives{ssCaseSensitive} : TypeSearchSensitives{});
      // The nodes the selections named are gone with the parse.
      p.Contexte = {};
      break;
    case 13:
      d.SetVCLEnabled(c.C & 1);
      break;
    case 14:
      d.SetLineSpacing(static_cast<TypeLineSpacing>(c.C % 4));
      d.SetDocMargin(c.B % 3 - 1);
      break;
    default:
      p.Largeur = 40 + c.B % (LargeurMax - 40);
      p.Hauteur = 20 + c.C % (HauteurMax - 20);
  }
}

QImage Peindre(THtmlDocument &d, TBitmap &AImage, const TPeinture &p) {
  TCanvas &c = *AImage.GetCanvas();
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(0xFF00FF);
  c.FillRect(Rect(0, 0, LargeurMax, HauteurMax));
  TypeDrawErrors erreurs;
  d.Draw(c, Rect(0, 0, p.Largeur, p.Hauteur), {}, erreurs, p.Contexte);
  return AImage.Image().copy();
}

QString Decrire(const QString &ASource, const std::vector<TChangement> &AChangements) {
  QString r = ASource.left(400);
  for (const TChangement &c : AChangements)
    r += QStringLiteral(" | %1 %2 %3 %4").arg(c.Code % 16).arg(c.A).arg(c.B).arg(c.C);
  return r;
}

void EcrireGraines(const QString &ADossier) {
  const char *const sources[] = {
      "<span>ab <b>cd</b></span> ef",
      "<table border=\"1\"><tr><td>a<td>b</table>",
      "<p style=\"text-align:center\">ab</p><p>un <i>deux</i> trois</p>",
      "<table><tr><th>titre</th></tr><tr><td><span style=\"color:red\">x</span></td></tr></table>",
      "<div>texte <input type=\"text\" value=\"v\"> <input type=\"button\" value=\"ok\"></div>",
      "<ul><li>un</li><li><a href=\"#a\">lien</a></li></ul><textarea>zone</textarea>",
  };
  const std::vector<std::vector<TChangement>> suites = {
      {{0, 1, 0, 0}},
      {{0, 1, 3, 3}, {0, 1, 1, 1}},
      {{1, 5, 0, 3}},
      {{11, 0, 0, 0}, {9, 1, 1, 2}},
      {{10, 3, 0, 0}, {4, 3, 3, 2}, {10, 0, 0, 0}},
      {{2, 0, 0, 1}, {6, 0, 0, 4}, {15, 80, 60, 0}},
  };
  int k = 0;
  for (const char *s : sources) {
    for (const auto &suite : suites) {
      QByteArray octets(s);
      octets.append('\0');
      for (const TChangement &c : suite)
        octets.append(reinterpret_cast<const char *>(&c), sizeof c);
      fuzz::EcrireGraine(ADossier, QStringLiteral("graine%1").arg(k++), octets);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::InitialiserHtml();
  fuzz::EcrireGrainesSiDemande(EcrireGraines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  const uint8_t *fin = static_cast<const uint8_t *>(std::memchr(donnees, 0, taille));
  const size_t longueur = fin ? size_t(fin - donnees) : taille;
  if (longueur > 2048) return 0;
  const QString source = fuzz::Texte(donnees, longueur);
  std::vector<TChangement> changements;
  for (size_t i = longueur + 1; i + 4 <= taille && changements.size() < ChangementsMax; i += 4)
    changements.push_back({donnees[i], donnees[i + 1], donnees[i + 2], donnees[i + 3]});

  OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
  static TBitmap image(LargeurMax, HauteurMax);
  image.SetPixelFormat(pf32bit);
  try {
    THtmlDocument peint;
    peint.SetHTMLString(source);
    TPeinture peinture;
    Peindre(peint, image, peinture);
    for (size_t k = 0; k < changements.size(); ++k) {
      Appliquer(peint, peinture, changements[k]);
      const QImage apres = Peindre(peint, image, peinture);
      // The same text, and the same changes before the first paint.
      const bool sombre = OptionsLibrairies().GestionThemesVCL.ModeSombre;
      OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
      THtmlDocument neuf;
      neuf.SetHTMLString(source);
      neuf.SetCanvasRatio(image.GetCanvas()->GetFont()->GetPixelsPerInch() / 96.0);
      neuf.PrepareDocument();
      TPeinture peintureNeuve;
      for (size_t j = 0; j <= k; ++j) Appliquer(neuf, peintureNeuve, changements[j]);
      fuzz::Verifier(OptionsLibrairies().GestionThemesVCL.ModeSombre == sombre,
                     "les deux documents ont le même thème");
      const QImage attendue = Peindre(neuf, image, peintureNeuve);
      const std::vector<TChangement> faits(changements.begin(), changements.begin() + k + 1);
      fuzz::Verifier(apres == attendue,
                     "un changement après une peinture donne l'image d'un document neuf",
                     Decrire(source, faits));
    }
  } catch (const std::exception &e) {
    fuzz::Violation("changer et peindre ne lève rien", QString::fromUtf8(e.what()));
  }
  OptionsLibrairies().GestionThemesVCL.ModeSombre = false;
  return 0;
}
