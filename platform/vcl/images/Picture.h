// TPicture: owns one graphic of whatever kind a file or a stream holds (bitmap, PNG, JPEG,
// or what the system codecs read), chosen by the file's extension or the stream's signature.
#pragma once
#include <functional>
#include <memory>

#include <QString>

#include "platform/vcl/graphique/Graphique.h"

class QIODevice;
class TBitmap;

class TPicture {
 public:
  TPicture();
  ~TPicture();
  TPicture(const TPicture &) = delete;
  TPicture &operator=(const TPicture &) = delete;

  TGraphic *GetGraphic() const { return FGraphic.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> AGraphic);
  // The graphic as a bitmap: anything else is replaced by an empty bitmap first.
  TBitmap *GetBitmap();
  int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
  int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }

  // Raises EInvalidGraphic for an unknown extension or bytes that are not such an image,
  // EFOpenError when the file cannot be opened.
  void LoadFromFile(const QString &AFileName);
  void LoadFromStream(QIODevice &AStream);
  void SaveToFile(const QString &AFileName) const;

  std::function<void(TPicture *Sender)> OnChange;

 private:
  void Modifie();
  std::unique_ptr<TGraphic> FGraphic;
};

// A new, empty graphic of the kind the bytes' signature names: bitmap, PNG, JPEG, else one
// of the system codecs.
std::unique_ptr<TGraphic> GraphiqueSelonSignature(const QByteArray &AOctets);
