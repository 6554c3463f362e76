#include "platform/vcl/controles/Curseurs.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QtEndian>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/base/Ressources.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/graphique/LectureImage.h"

struct TCurseurCharge {
  // The resource still to decode: a deferred cursor is read when first shown, once.
  QString Ressource;
  mutable std::once_flag Lu;
  mutable std::optional<QCursor> Curseur;

  const QCursor *Lire() const;
};

namespace {
// Every cursor loaded, kept until the process ends as the platform keeps its handles.
std::deque<TCurseurCharge> &CurseursCharges() {
  static std::deque<TCurseurCharge> curseurs;
  return curseurs;
}

// A cursor file: a directory of type 2 whose first entry holds the hot spot where an icon
// file holds planes and bit count.
bool PointChaud(const QByteArray &AOctets, QPoint &APoint) {
  if (AOctets.size() < 6 + 16) return false;
  const auto *o = reinterpret_cast<const uchar *>(AOctets.constData());
  if (qFromLittleEndian<quint16>(o) != 0 || qFromLittleEndian<quint16>(o + 2) != 2 ||
      qFromLittleEndian<quint16>(o + 4) == 0)
    return false;
  APoint = QPoint(qFromLittleEndian<quint16>(o + 6 + 4), qFromLittleEndian<quint16>(o + 6 + 6));
  return true;
}

// Nothing when the resource is missing or is no picture the codecs read.
std::optional<QCursor> DecoderCurseur(const QString &AName) {
  if (!RessourceExiste(AName, RT_CURSOR)) return std::nullopt;
  const QByteArray octets = LireRessource(AName, RT_CURSOR);
  QPoint chaud;
  QImage image;
  if (PointChaud(octets, chaud)) {
    // The icon reader reads cursor files once they say "icon" in their type field.
    QByteArray icone = octets;
    icone[2] = 1;
    image = LireImageDeFormat(icone, "ico");
  } else {
    image = QImage::fromData(octets);
  }
  if (image.isNull()) return std::nullopt;
  return QCursor(QPixmap::fromImage(image), chaud.x(), chaud.y());
}
}  // namespace

const QCursor *TCurseurCharge::Lire() const {
  std::call_once(Lu, [this] {
    if (!Ressource.isEmpty()) Curseur = DecoderCurseur(Ressource);
  });
  return Curseur ? &*Curseur : nullptr;
}

HCURSOR LoadCursor(void *, const QString &AName) {
  std::optional<QCursor> curseur = DecoderCurseur(AName);
  if (!curseur) return nullptr;
  TCurseurCharge &c = CurseursCharges().emplace_back();
  c.Curseur = std::move(curseur);
  return &c;
}

HCURSOR LoadCursorDiffere(void *, const QString &AName) {
  if (!RessourceExiste(AName, RT_CURSOR)) return nullptr;
  TCurseurCharge &c = CurseursCharges().emplace_back();
  c.Ressource = AName;
  return &c;
}

HCURSOR TScreen::GetCursors(int AIndex) const {
  auto it = FCursors.find(AIndex);
  return it == FCursors.end() ? nullptr : it->second;
}

void TScreen::SetCursors(int AIndex, HCURSOR AValeur) {
  // crDefault always stands for the platform's arrow.
  if (AIndex == crDefault) return;
  FCursors[AIndex] = AValeur;
}

QCursor CurseurQt(int ACurseur) {
  if (HCURSOR h = Screen().GetCursors(ACurseur))
    if (const QCursor *c = h->Lire()) return *c;
  return QCursor(FormeCurseur(ACurseur));
}

Qt::CursorShape FormeCurseur(int ACurseur) {
  switch (ACurseur) {
    case crNone:
      return Qt::BlankCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crSizeNESW:
      return Qt::SizeBDiagCursor;
    case crSizeNS:
      return Qt::SizeVerCursor;
    case crSizeNWSE:
      return Qt::SizeFDiagCursor;
    case crSizeWE:
      return Qt::SizeHorCursor;
    case crUpArrow:
      return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
      return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag:
      return Qt::DragMoveCursor;
    case crNoDrop:
    case crNo:
      return Qt::ForbiddenCursor;
    case crHSplit:
      return Qt::SplitHCursor;
    case crVSplit:
      return Qt::SplitVCursor;
    case crAppStart:
      return Qt::BusyCursor;
    case crHelp:
      return Qt::WhatsThisCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}
