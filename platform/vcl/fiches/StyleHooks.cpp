#include "platform/vcl/fiches/StyleHooks.h"

#include <cxxabi.h>

#include <algorithm>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/fiches/Styles.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
struct TPaire {
  TClasseControleStyle controle;
  TClasseStyleHook crochet;
};

// Main thread only, as the styles. Descendants' pairs come before their ancestors', so the first
// pair that serves a control is the one of its nearest registered class.
std::vector<TPaire> &Table() {
  static std::vector<TPaire> table;
  return table;
}

bool MemePaire(const TPaire &APaire, const QString &AClasse, const QString &AHook) {
  return APaire.controle.Nom == AClasse && APaire.crochet.Nom == AHook;
}

void Ajouter(TPaire APaire) {
  std::vector<TPaire> &t = Table();
  if (std::any_of(t.begin(), t.end(), [&](const TPaire &p) {
        return MemePaire(p, APaire.controle.Nom, APaire.crochet.Nom);
      }))
    return;
  auto place = t.end();
  if (APaire.controle.Type)
    place = std::find_if(t.begin(), t.end(), [&](const TPaire &p) {
      return !p.controle.Type || EstClasseAncetreDe(*p.controle.Type, *APaire.controle.Type);
    });
  t.insert(place, std::move(APaire));
}

void RetirerHook(const QString &AClasse, const QString &AHook) {
  std::vector<TPaire> &t = Table();
  std::erase_if(t, [&](const TPaire &p) { return MemePaire(p, AClasse, AHook); });
}

const TPaire *PaireDe(const TWinControl *AControl) {
  if (!AControl) return nullptr;
  for (const TPaire &p : Table())
    if (p.controle.EstInstance && p.crochet.Creer && p.controle.EstInstance(AControl)) return &p;
  return nullptr;
}
}  // namespace

bool EstClasseAncetreDe(const std::type_info &AAncetre, const std::type_info &ADescendant) {
  if (AAncetre == ADescendant) return true;
  // The Itanium C++ ABI's class descriptions: one public base at offset 0, or a list of bases
  // with their access; a class without base has neither form.
  if (const auto *simple = dynamic_cast<const abi::__si_class_type_info *>(&ADescendant))
    return EstClasseAncetreDe(AAncetre, *simple->__base_type);
  if (const auto *multiple = dynamic_cast<const abi::__vmi_class_type_info *>(&ADescendant)) {
    for (unsigned i = 0; i < multiple->__base_count; ++i) {
      const abi::__base_class_type_info &base = multiple->__base_info[i];
      if ((base.__offset_flags & abi::__base_class_type_info::__public_mask) != 0 &&
          EstClasseAncetreDe(AAncetre, *base.__base_type))
        return true;
    }
  }
  return false;
}

void TStyleManager::RegisterStyleHook(const QString &AClasse, const QString &AHook) {
  TPaire p;
  p.controle.Nom = AClasse;
  p.crochet.Nom = AHook;
  Ajouter(std::move(p));
}

void TStyleManager::UnRegisterStyleHook(const QString &AClasse, const QString &AHook) {
  RetirerHook(AClasse, AHook);
}

void TStyleManager::RegisterStyleHook(const TClasseControleStyle &AClasse,
                                      const TClasseStyleHook &AHook) {
  Ajouter(TPaire{AClasse, AHook});
}

void TStyleManager::UnRegisterStyleHook(const TClasseControleStyle &AClasse,
                                        const TClasseStyleHook &AHook) {
  RetirerHook(AClasse.Nom, AHook.Nom);
}

std::unique_ptr<TStyleHook> CreerStyleHook(TWinControl *AControl) {
  if (!TStyleManager::IsCustomStyleActive()) return nullptr;
  const TPaire *p = PaireDe(AControl);
  return p ? p->crochet.Creer(AControl) : nullptr;
}

bool StyleHookEnregistre(const QString &AClasse, const QString &AHook) {
  const std::vector<TPaire> &t = Table();
  return std::any_of(t.begin(), t.end(),
                     [&](const TPaire &p) { return MemePaire(p, AClasse, AHook); });
}

QString NomStyleHook(const TWinControl *AControl) {
  const TPaire *p = PaireDe(AControl);
  return p ? p->crochet.Nom : QString();
}

void TEditStyleHook::Attacher() {
  FFontColor = FControl->GetStyleElements().Contains(seFont)
                   ? StyleServices()->GetSystemColor(clWindowText)
                   : FControl->GetFont()->GetColor();
  FontChanged();
}

void DessinerFondParent(TWinControl *AControl, TCanvas &ACanvas) {
  TWinControl *parent = AControl->GetParent();
  if (!parent) return;
  QWidget *fond = parent->GetWidget(), *widget = AControl->GetWidget();
  const int l = std::max(1, AControl->GetWidth()), h = std::max(1, AControl->GetHeight());
  QImage image(l, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(CouleurQt(parent->GetColor()));
  const QPoint origine = widget->isAncestorOf(fond) || !fond->isAncestorOf(widget)
                             ? QPoint(AControl->GetLeft(), AControl->GetTop())
                             : widget->mapTo(fond, QPoint(0, 0));
  // The parent's own paint only: its other children are not the background. Painted straight
  // into the image when the parent paints to the screen, so that it does not start keeping an
  // image of its whole picture for a box's background.
  const QRegion source(QRect(origine, QSize(l, h)));
  bool peint;
  {
    QPainter peintre(&image);
    peintre.translate(-origine);
    peint = parent->PeindreSansConserver(peintre, source);
  }
  if (!peint) fond->render(&image, QPoint(), source, QWidget::DrawWindowBackground);
  if (QPainter *p = ACanvas.PeintrePret()) p->drawImage(0, 0, image);
}
