// The reference of the launcher's start-up benchmark: a bare Qt Widgets program showing one
// empty window. Like the launcher under its measurement hook (apps/MesureDemarrage.h), it prints
// "identification affichée" and ends at once when the window has been painted for the first time.
// With --texte the window shows one line of text in a label: the launcher's first frame shows
// text, and the first text a Qt program draws loads and sets up its font stack (fontconfig, its
// caches, FreeType, HarfBuzz, a font file), which the empty window never does.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>

namespace {
class TFiltrePremierePeinture : public QObject {
 public:
  TFiltrePremierePeinture(QWidget *AFenetre) : QObject(AFenetre), fenetre_(AFenetre) {}

  bool eventFilter(QObject *AObjet, QEvent *AEvenement) override {
    if (AObjet != fenetre_ || AEvenement->type() != QEvent::Paint || signale_) return false;
    signale_ = true;
    QMetaObject::invokeMethod(
        this,
        [] {
          std::fputs("identification affichée\n", stdout);
          std::fflush(stdout);
          std::_Exit(0);
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  QWidget *fenetre_;
  bool signale_ = false;
};
}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QWidget fenetre;
  fenetre.installEventFilter(new TFiltrePremierePeinture(&fenetre));
  fenetre.resize(420, 400);
  if (argc > 1 && std::strcmp(argv[1], "--texte") == 0) {
    auto *texte = new QLabel(QStringLiteral("Identifiant"), &fenetre);
    texte->move(20, 20);
  }
  fenetre.show();
  return app.exec();
}
