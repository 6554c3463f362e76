#include "platform/vcl/graphique/DessinTexte.h"

#include <vector>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QVarLengthArray>

#include "platform/vcl/graphique/Canvas.h"

namespace {

const QString Points = QStringLiteral("...");

struct TLigne {
  QString Texte;
  int Largeur = 0;
  // The position in Texte of the character the prefix underlines, -1 if none.
  int Souligne = -1;
};
// Mostly one line (a word, a caption): kept without an allocation.
using TLignes = QVarLengthArray<TLigne, 2>;

// The text without its prefix marks: "&&" is "&", "&x" underlines x (unless hidden).
QString RetirerPrefixes(const QString &ATexte, UINT AFormat, int &ASouligne) {
  ASouligne = -1;
  if (AFormat & DT_NOPREFIX) return ATexte;
  QString r;
  r.reserve(ATexte.size());
  for (qsizetype i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] != u'&') {
      r += ATexte[i];
      continue;
    }
    if (i + 1 >= ATexte.size()) break;
    ++i;
    if (ATexte[i] != u'&' && !(AFormat & DT_HIDEPREFIX)) ASouligne = static_cast<int>(r.size());
    r += ATexte[i];
  }
  return r;
}

bool FinDeLigne(const QString &ATexte) {
  for (QChar c : ATexte)
    if (c == u'\r' || c == u'\n') return true;
  return false;
}

class TMiseEnPage {
 public:
  TMiseEnPage(TCanvas &ACanvas, UINT AFormat, int ALargeurMoyenne)
      : canvas_(ACanvas),
        format_(AFormat),
        tabulation_((AFormat & DT_EXPANDTABS) ? 8 * std::max(ALargeurMoyenne, 1) : 0) {}

  // The advance of a piece of line; tabs go to the next stop when expanded.
  int Largeur(const QString &ATexte) const {
    // The string itself, not a copy: the canvas finds it again when it is drawn.
    if (!tabulation_ || !ATexte.contains(u'\t')) return canvas_.LargeurTexte(ATexte);
    return Largeur(QStringView(ATexte));
  }
  int Largeur(QStringView ATexte) const {
    if (ATexte.isEmpty()) return 0;
    if (!tabulation_ || !ATexte.contains(u'\t')) return canvas_.LargeurTexte(ATexte.toString());
    int x = 0;
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= ATexte.size(); ++i) {
      if (i < ATexte.size() && ATexte[i] != u'\t') continue;
      x += canvas_.LargeurTexte(ATexte.mid(debut, i - debut).toString());
      if (i < ATexte.size()) x = (x / tabulation_ + 1) * tabulation_;
      debut = i + 1;
    }
    return x;
  }

  // The longest start of ATexte that fits ALargeur with "..." after it.
  QString Tronquer(const QString &ATexte, int ALargeur) const {
    qsizetype bas = 0;
    qsizetype haut = ATexte.size();
    while (bas < haut) {
      const qsizetype milieu = (bas + haut + 1) / 2;
      if (Largeur(QString(ATexte.left(milieu) + Points)) <= ALargeur) {
        bas = milieu;
      } else {
        haut = milieu - 1;
      }
    }
    return ATexte.left(bas) + Points;
  }

  void AjouterLigne(TLignes &ALignes, QString ATexte, int ASouligne) const {
    TLigne l;
    l.Texte = std::move(ATexte);
    l.Largeur = Largeur(l.Texte);
    l.Souligne = ASouligne;
    ALignes.push_back(std::move(l));
  }

  // One paragraph cut at spaces so that each line fits ALargeur; a word wider than the line
  // stays whole on its own line. The spaces where a line breaks are dropped. Breaks are chosen
  // on the sum of the words' advances (each word with the spaces before it), the line then
  // measured whole.
  void Couper(TLignes &ALignes, const QString &AParagraphe, int ADebut, int ASouligne,
              int ALargeur) const {
    const qsizetype n = AParagraphe.size();
    qsizetype debutLigne = 0;
    while (true) {
      qsizetype fin = debutLigne;  // end of the last word that fits
      int somme = 0;
      std::vector<qsizetype> finsMots;  // the ends of the line's words, in order
      while (fin < n) {
        qsizetype finMot = fin;
        while (finMot < n && AParagraphe[finMot] == u' ') ++finMot;
        const qsizetype debutMot = finMot;
        while (finMot < n && AParagraphe[finMot] != u' ') ++finMot;
        const int espaces =
            fin > debutLigne ? Largeur(QStringView(AParagraphe).mid(fin, debutMot - fin)) : 0;
        const int mot = Largeur(QStringView(AParagraphe).mid(debutMot, finMot - debutMot));
        if (fin > debutLigne && somme + espaces + mot > ALargeur) break;
        somme += espaces + mot;
        fin = finMot;
        finsMots.push_back(fin);
      }
      // The words' advances, each rounded, may add up to the width while the line measured whole
      // runs a pixel past it: its last words then go to the next line.
      while (finsMots.size() > 1 &&
             Largeur(QStringView(AParagraphe).mid(debutLigne, fin - debutLigne)) > ALargeur) {
        finsMots.pop_back();
        fin = finsMots.back();
      }
      const int souligne = ASouligne >= ADebut + debutLigne && ASouligne < ADebut + fin
                               ? static_cast<int>(ASouligne - ADebut - debutLigne)
                               : -1;
      AjouterLigne(ALignes, AParagraphe.mid(debutLigne, fin - debutLigne), souligne);
      debutLigne = fin;
      while (debutLigne < n && AParagraphe[debutLigne] == u' ') ++debutLigne;
      if (debutLigne >= n) return;
    }
  }

  TLignes Composer(const QString &ATexte, int ASouligne, int ALargeur) const {
    TLignes lignes;
    if (ATexte.isEmpty()) return lignes;
    const bool uneLigne = format_ & DT_SINGLELINE;
    const bool couper = (format_ & DT_WORDBREAK) && !uneLigne;
    qsizetype debut = 0;
    while (debut <= ATexte.size()) {
      qsizetype fin = debut;
      if (!uneLigne) {
        while (fin < ATexte.size() && ATexte[fin] != u'\r' && ATexte[fin] != u'\n') ++fin;
      } else {
        fin = ATexte.size();
      }
      const QString paragraphe = ATexte.mid(debut, fin - debut);
      if (couper) {
        Couper(lignes, paragraphe, static_cast<int>(debut), ASouligne, ALargeur);
      } else {
        const int s =
            ASouligne >= debut && ASouligne < fin ? static_cast<int>(ASouligne - debut) : -1;
        AjouterLigne(lignes, paragraphe, s);
      }
      if (fin >= ATexte.size()) break;
      // CR LF, LF or CR end a line.
      debut =
          fin +
          ((ATexte[fin] == u'\r' && fin + 1 < ATexte.size() && ATexte[fin + 1] == u'\n') ? 2 : 1);
      if (debut >= ATexte.size()) break;
    }
    return lignes;
  }

  // End and word ellipses, and with DT_EDITCONTROL the lines below the rectangle.
  void Ellipses(TLignes &ALignes, int ALargeur, int ALignesVisibles) const {
    if (ALignes.empty()) return;
    const bool finale = format_ & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS);
    if (finale && (format_ & DT_EDITCONTROL) && ALignesVisibles > 0 &&
        static_cast<int>(ALignes.size()) > ALignesVisibles) {
      ALignes.resize(ALignesVisibles);
      TLigne &derniere = ALignes.back();
      derniere.Texte = Tronquer(derniere.Texte + Points, ALargeur);
      derniere.Largeur = Largeur(derniere.Texte);
      return;
    }
    for (qsizetype i = 0; i < ALignes.size(); ++i) {
      TLigne &l = ALignes[i];
      if (l.Largeur <= ALargeur) continue;
      const bool derniere = i + 1 == ALignes.size();
      if ((format_ & DT_WORD_ELLIPSIS) || (finale && derniere)) {
        l.Texte = Tronquer(l.Texte, ALargeur);
        l.Largeur = Largeur(l.Texte);
        if (l.Souligne >= l.Texte.size() - Points.size()) l.Souligne = -1;
      }
    }
  }

  // Draws a line at its cell's top-left, tabs expanded.
  void Dessiner(QPainter &P, const TLigne &ALigne, int X, int ABaseLigne) const {
    if (!tabulation_ || !ALigne.Texte.contains(u'\t')) {
      canvas_.DessinerLigne(P, X, ABaseLigne, ALigne.Texte);
      return;
    }
    int x = 0;
    qsizetype debut = 0;
    for (qsizetype i = 0; i <= ALigne.Texte.size(); ++i) {
      if (i < ALigne.Texte.size() && ALigne.Texte[i] != u'\t') continue;
      const QString morceau = ALigne.Texte.mid(debut, i - debut);
      canvas_.DessinerLigne(P, X + x, ABaseLigne, morceau);
      x += canvas_.LargeurTexte(morceau);
      if (i < ALigne.Texte.size()) x = (x / tabulation_ + 1) * tabulation_;
      debut = i + 1;
    }
  }

 private:
  TCanvas &canvas_;
  UINT format_;
  int tabulation_;
};

}  // namespace

int DrawText(TCanvas &ACanvas, const QString &AText, TRect &ARect, UINT AFormat) {
  const TFont &police = *ACanvas.GetFont();
  const TMetriquesTexte &m = police.Metriques();
  const int hauteurLigne = m.Height + ((AFormat & DT_EXTERNALLEADING) ? m.ExternalLeading : 0);
  const TMiseEnPage mise(ACanvas, AFormat, m.AveCharWidth);

  const int largeurMax = ARect.Width();
  TLignes lignes;
  // One line as it is (a word of a laid-out text, a caption), nothing to compose: a single
  // line, or one that needs no break since it fits whole (its words measured one by one could
  // add up to a pixel more than the line measured whole).
  bool uneLigne = (AFormat & DT_NOPREFIX) && !AText.isEmpty() &&
                  ((AFormat & DT_SINGLELINE) || !FinDeLigne(AText));
  const int largeurLigne = uneLigne ? mise.Largeur(AText) : 0;
  if (uneLigne && (AFormat & DT_WORDBREAK) && !(AFormat & DT_SINGLELINE))
    uneLigne = largeurLigne <= largeurMax;
  if (uneLigne) {
    lignes.push_back({AText, largeurLigne, -1});
  } else {
    int souligne = -1;
    const QString texte = RetirerPrefixes(AText, AFormat, souligne);
    lignes = mise.Composer(texte, souligne, largeurMax);
  }
  const int visibles = hauteurLigne > 0 ? std::max(1, ARect.Height() / hauteurLigne) : 1;
  mise.Ellipses(lignes, largeurMax, (AFormat & DT_CALCRECT) ? 0 : visibles);

  int largeur = 0;
  for (const TLigne &l : lignes) largeur = std::max(largeur, l.Largeur);
  const int hauteur = static_cast<int>(lignes.size()) * hauteurLigne;

  int haut = ARect.Top;
  if ((AFormat & DT_SINGLELINE) && (AFormat & DT_VCENTER)) {
    haut = (ARect.Top + ARect.Bottom - hauteur) / 2;
  } else if ((AFormat & DT_SINGLELINE) && (AFormat & DT_BOTTOM)) {
    haut = ARect.Bottom - hauteur;
  }
  const int resultat = (AFormat & (DT_VCENTER | DT_BOTTOM)) && (AFormat & DT_SINGLELINE)
                           ? haut - ARect.Top + hauteur
                           : hauteur;

  if (AFormat & DT_CALCRECT) {
    ARect.Right = ARect.Left + largeur;
    ARect.Bottom = ARect.Top + hauteur;
    return hauteur;
  }
  if (lignes.empty()) return resultat;
  QPainter *p = ACanvas.PeintreLignePret();
  if (!p) return 0;
  // Reading the painter's clip region back costs more than drawing a word: only when clipping.
  const bool clipper = !(AFormat & DT_NOCLIP);
  const bool avaitClip = clipper && p->hasClipping();
  const QRegion clip = avaitClip ? p->clipRegion() : QRegion();
  if (clipper)
    p->setClipRect(QRect(ARect.Left, ARect.Top, ARect.Width(), ARect.Height()),
                   avaitClip ? Qt::IntersectClip : Qt::ReplaceClip);
  const bool fond = ACanvas.GetBrush()->GetStyle() == bsSolid;
  const QColor couleurFond = fond ? CouleurQt(ACanvas.GetBrush()->GetColor()) : QColor();
  int y = haut;
  for (const TLigne &l : lignes) {
    int x = ARect.Left;
    if (AFormat & DT_CENTER) {
      x = (ARect.Left + ARect.Right - l.Largeur) / 2;
    } else if (AFormat & DT_RIGHT) {
      x = ARect.Right - l.Largeur;
    }
    if (fond) p->fillRect(QRect(x, y, l.Largeur, hauteurLigne), couleurFond);
    mise.Dessiner(*p, l, x, y + m.Ascent);
    if (l.Souligne >= 0 && l.Souligne < l.Texte.size()) {
      const int debut = mise.Largeur(QStringView(l.Texte).left(l.Souligne));
      const int fin = mise.Largeur(QStringView(l.Texte).left(l.Souligne + 1));
      p->fillRect(QRect(x + debut, y + m.Ascent + 1, fin - debut, 1), p->pen().color());
    }
    y += hauteurLigne;
  }
  if (avaitClip) {
    p->setClipRegion(clip);
  } else if (clipper) {
    p->setClipping(false);
  }
  return resultat;
}

int DrawText(HDC ADC, const QString &AText, int ACount, TRect *ARect, UINT AFormat) {
  if (!ADC || !ADC->Canvas() || !ARect) return 0;
  return DrawText(*ADC->Canvas(), ACount < 0 ? AText : AText.left(ACount), *ARect, AFormat);
}

TRect EncreTexte(TCanvas &ACanvas, const QString &AText) {
  if (AText.trimmed().isEmpty()) return {};
  const TFont &police = *ACanvas.GetFont();
  QPainterPath contour;
  contour.addText(QPointF(0, police.Metriques().Ascent), police.PoliceQt(), AText);
  const QRect bornes = contour.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
  if (bornes.isEmpty()) return {};
  // The region of the outline: the pixels whose centres it holds, found by filling it.
  QImage image(bornes.size(), QImage::Format_Grayscale8);
  image.fill(0);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.translate(-bornes.topLeft());
    p.fillPath(contour, Qt::white);
  }
  TRect r{image.width(), image.height(), 0, 0};
  for (int y = 0; y < image.height(); ++y) {
    const uchar *ligne = image.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (!ligne[x]) continue;
      r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
           std::max(r.Bottom, y + 1)};
    }
  }
  if (r.IsEmpty()) return {};
  r.Offset(bornes.left(), bornes.top());
  return r;
}
