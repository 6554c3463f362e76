// How a control describes itself to the debug panels (HTML texts by kind) and which debug
// commands it offers in the debug pop-up menus.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "platform/base/Interface.h"

class QObject;
class QRect;

enum TypeDebugGenerique { dgErreur, dgRecommande, dgInfosColonnes, dgInfosMenu, dgInfos };

// HTML fragments by kind.
class TypeDicoDebug : public std::map<TypeDebugGenerique, QString> {
 public:
  // A second text of a kind goes after the first, separated by "<br>".
  void AppendOrSetValueDbg(TypeDebugGenerique ADbg, const QString &AValue);
  // Adds every text of ANew that way, then frees ANew and leaves it nil; nothing for nil.
  void MergeAndFreeDico(std::unique_ptr<TypeDicoDebug> &ANew);
};

struct TDbgCommand {
  using TCmdProc = std::function<void(const TDbgCommand &ACmd)>;
  using TNotifyEvent = std::function<void(QObject *ASender)>;
  QString Name;
  TCmdProc Execute;
  TNotifyEvent Event;
  int Tag = 0;
  QObject *Data = nullptr;
};

class TDbgCommandList : public std::vector<TDbgCommand> {
 public:
  void AddCommand(const QString &AName, TDbgCommand::TCmdProc AExecute, int ATag, QObject *AData);
};

struct IInfoDebug : IInterface {
  DECLARE_IID(IInterface, "{F5184480-4CA9-4F10-9080-C198C66A1602}");
  // A new dictionary describing the object; the caller owns it.
  virtual std::unique_ptr<TypeDicoDebug> GetInfosDebug() = 0;
};

struct ICommandesDebug : IInterface {
  DECLARE_IID(IInterface, "{D1C61374-9EB3-4179-8008-1CEA370231E3}");
  // A new list of the object's debug commands; the caller owns it.
  virtual std::unique_ptr<TDbgCommandList> GetCommandesDebug() = 0;
};

// "(left,top) (right,bottom)", right and bottom past the last pixel as the original's rectangles.
QString RectangleEnChaine(const QRect &ARect);
// The text in bold red.
QString HtmlErreurDebug(const QString &AText);
