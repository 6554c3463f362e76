// The QWidget of a windowed control: Qt's events become the control's messages, and a paint
// shows the control's window surface after Paint brought its invalid part up to date.
#pragma once
#include <QWidget>

class TWinControl;

class TWidgetControle final : public QWidget {
 public:
  explicit TWidgetControle(TWinControl *AControle);
  ~TWidgetControle() override;
  TWinControl *Controle() const { return controle_; }
  // The control is being freed: from now on events reach nothing.
  void Detacher() { controle_ = nullptr; }

 protected:
  bool event(QEvent *e) override;

 private:
  bool Traiter(QEvent *e);
  void TraiterSouris(QEvent *e);
  void TraiterClavier(QEvent *e);

  TWinControl *controle_;
  bool captureClient_ = false;
};
