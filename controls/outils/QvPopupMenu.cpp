/*
 * Shows a popup menu between two events and gives helpers that work on its item tree. A popup runs
 * the opening event, then may mark hot keys in the captions, then tracks the menu; the closing
 * event hangs on a scope guard made just before the tracking. The HTML dump and the hot-key pass
 * both walk the tree recursively, the first adding to one shared string, the second keeping a
 * fresh set of taken keys for each level.
 */
#include "controls/outils/QvPopupMenu.h"

#include <set>

#include "controls/outils/CurseursProgramme.h"
#include "drawing/QvDPI.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvGlyvonCombinaisons.h"
#include "drawing/QvJeuxCouleurs.h"
#include "html/QvHTMLUtils.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/graphique/Bitmap.h"

namespace {
// The program's cursors join the toolkit's application initialisation with this unit.
[[maybe_unused]] const bool GCurseursChaines = (ChainerInitProc(&ChargerCurseursProgramme), true);

// Climbs from the item itself through its parents up to the root, so one hidden ancestor is enough
// to count the item as hidden.
bool EstCacheOuSousCache(const TMenuItem *AItem) {
  for (const TMenuItem *e = AItem; e; e = e->GetParent())
    if (!e->GetVisible()) return true;
  return false;
}

QString LigneMenuHtml(const TMenuItem *AItem, int ANiveau, bool APremiere) {
  QString styleCellule = Format(QStringLiteral("padding-left: %dpx;"), ANiveau * 20);
  if (!AItem->OnClick && AItem->GetCount() == 0)
    styleCellule += QStringLiteral("text-align: center; font-weight: bold;");
  // Hidden is tested before disabled: an item that is both comes out red, not grey.
  if (EstCacheOuSousCache(AItem))
    styleCellule += QStringLiteral("color: red;");
  else if (!AItem->GetEnabled())
    styleCellule += QStringLiteral("color: gray;");
  if (APremiere) styleCellule += QStringLiteral("border-top: 1px;");

  QString texte;
  if (AItem->IsLine()) {
    texte = QStringLiteral("-----------------");
  } else {
    texte = AItem->GetCaption();
    // The mark is removed before the HTML encoding; afterwards the first "&" could belong to an
    // entity such as "&amp;". Just one is removed, so "A && B" reads "A & B".
    const qsizetype esperluette = texte.indexOf(u'&');
    if (esperluette >= 0) texte.remove(esperluette, 1);
    texte = EncoderTexteHtml(texte);
  }

  const TMenuItem *parent = AItem->GetParent();
  // The last sibling, like an item with sub-items, gets another border width than the rows
  // between.
  const bool dernier = parent && parent->IndexOf(AItem) == parent->GetCount() - 1;
  QString styleBoite = QStringLiteral("border-color: gray; padding-left: 5px; padding-right: 5px;");
  styleBoite += dernier || AItem->GetCount() > 0 ? QStringLiteral("border-width: 0 1 1 1px;")
                                                 : QStringLiteral("border-width: 0 1 0 1px;");

  QString cellules = Format(QStringLiteral(R"(<td style="%s"><div style="%s">%s</div></td>)"),
                            styleCellule, styleBoite, texte);
  if (AItem->GetShortCut() != scNone)
    cellules += Format(QStringLiteral("<td>%s</td>"), ShortCutToText(AItem->GetShortCut()));
  return Format(QStringLiteral("<tr>%s</tr>"), cellules);
}

// The key a caption marks ("&" before a character, "&&" standing for a plain "&"), in upper
// case; null when none.
QChar CleMarquee(const QString &ACaption) {
  // Stops one short of the end, so a lone "&" as last character marks nothing. In "A && &B" the
  // pair at 2 and 3 is jumped over and the "&" at 5 gives B.
  for (qsizetype i = 0; i + 1 < ACaption.size(); ++i) {
    if (ACaption[i] != u'&') continue;
    if (ACaption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return ACaption[i + 1].toUpper();
  }
  return {};
}

// Where a new mark goes in ACaption: the first word initial whose key is free, else the first
// free letter or digit; -1 when every one is taken.
qsizetype PositionRaccourci(const QString &ACaption, const std::set<char16_t> &APrises) {
  // Keys are compared in upper case, the form in which CleMarquee returns them and the set stores
  // them.
  const auto libre = [&](qsizetype i) {
    return ACaption[i].isLetterOrNumber() && !APrises.count(ACaption[i].toUpper().unicode());
  };
  // With O taken, "Open file" gives 5, the f after the blank; with O and F taken, the second loop
  // gives 1, the p.
  for (qsizetype i = 0; i < ACaption.size(); ++i)
    if ((i == 0 || !ACaption[i - 1].isLetterOrNumber()) && libre(i)) return i;
  for (qsizetype i = 0; i < ACaption.size(); ++i)
    if (libre(i)) return i;
  return -1;
}

// AHtml is both the result and the sign of the first row: it is empty just for the first item of
// the whole tree, whatever the level. An item without sub-items ends the recursion, as its loop
// does not run.
void AjouterLignesMenu(QString &AHtml, const TMenuItem *AParent, int ANiveau) {
  for (int i = 0; i < AParent->GetCount(); ++i) {
    const TMenuItem *e = AParent->GetItems(i);
    AHtml += LigneMenuHtml(e, ANiveau, AHtml.isEmpty());
    AjouterLignesMenu(AHtml, e, ANiveau + 1);
  }
}
}  // namespace

TQvPopupMenu::TQvPopupMenu(TComponent *AOwner) : TPopupMenu(AOwner) {}

TQvPopupMenu::~TQvPopupMenu() = default;

void TQvPopupMenu::Popup(int X, int Y) {
  // The menu's loop handles events while it is up, so a second call can arrive before the first
  // returns; it leaves here without firing either event.
  if (EstAffiche()) return;
  if (OnInitBeforePopup) OnInitBeforePopup(this);
  // Comes after the opening event, so that items or captions the handler has just changed get
  // their keys too.
  if (RaccourcisAutomatiques) AffecterRaccourcisAutomatiques(GetItems());
  // The guard is made after the opening event: a handler that raises there leaves without the
  // closing event, while a raise from the tracking below still fires it.
  const auto fermer = ALaSortie([this] { DoPopupClosed(); });
  TPopupMenu::Popup(X, Y);
}

void TQvPopupMenu::DoPopupClosed() {
  if (OnPopupClosed) OnPopupClosed(this);
}

QString MenuPopupEnHtml(TPopupMenu *AMenu) {
  QString html;
  if (AMenu) AjouterLignesMenu(html, AMenu->GetItems(), 0);
  // No menu and a menu without items both end here, with an empty string and not an empty table.
  if (html.isEmpty()) return html;
  return QStringLiteral(R"(<table cellpadding="0">)") + html + QStringLiteral("</table>");
}

std::unique_ptr<TBitmap> BitmapMenuGlyvon(const TypeInfoChar &AGlyphe) {
  const int cote = HauteurCaseMenu();
  std::unique_ptr<TBitmap> bitmap =
      BitmapCaractereGlyvon(AGlyphe, TSize{cote, cote}, CouleurMenu());
  bitmap->SetTransparent(false);
  return bitmap;
}

void AffecterRaccourcisAutomatiques(TMenuItem *AParent) {
  if (!AParent) return;
  std::set<char16_t> prises;
  // The marks already present are collected before any is given, so that an early item cannot take
  // the key of a later sibling. With "Copy" and "Cut" both unmarked, the first becomes "&Copy"; C
  // is then taken and the second becomes "C&ut".
  for (int i = 0; i < AParent->GetCount(); ++i) {
    const QChar cle = CleMarquee(AParent->GetItems(i)->GetCaption());
    if (!cle.isNull()) prises.insert(cle.unicode());
  }
  for (int i = 0; i < AParent->GetCount(); ++i) {
    TMenuItem *e = AParent->GetItems(i);
    // Sub-items are handled first and with a set of their own: the same key may serve at two
    // levels, and a separator or an already marked item still has its sub-items done.
    AffecterRaccourcisAutomatiques(e);
    QString caption = e->GetCaption();
    // An item marked by an earlier popup is skipped here, so repeated calls keep the keys and add
    // no second "&".
    if (e->IsLine() || caption.isEmpty() || !CleMarquee(caption).isNull()) continue;
    const qsizetype p = PositionRaccourci(caption, prises);
    if (p < 0) continue;
    // Must come before the insertion, after which position p holds the "&" and no longer the key.
    prises.insert(caption[p].toUpper().unicode());
    caption.insert(p, u'&');
    e->SetCaption(caption);
  }
}
