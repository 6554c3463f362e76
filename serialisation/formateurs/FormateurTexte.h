// TFormateurTexte: an indented plain-text listing of what is written, one token or element name
// a line, for traces and for looking at objects while debugging. It cannot be read back.
#pragma once
#include "serialisation/formateurs/CustomFormateurTexte.h"

class TFormateurTexte : public TCustomFormateurTexte {
 public:
  // UTF-8, two spaces a level, no header, on its own buffer.
  TFormateurTexte();
  TFormateurTexte(TEncoding *AEncodage, const QString &AUniteIndentation, const QString &AEntete,
                  bool ALibererFlux, QIODevice *AFlux);

  void BeginWriteElement(const QString &ANom) override;
  void BeginReadElement(const QString &) override { FIndentation += FUniteIndentation; }
  void EndWriteElement() override { Desindenter(); }
  void EndReadElement() override { Desindenter(); }

 protected:
  // The indentation, the text and CRLF: an empty value still makes an indented line.
  void EcrireJeton(const QString &ATexte) override;

 private:
  void Desindenter() { FIndentation.chop(FUniteIndentation.size()); }
  QString FUniteIndentation;
  QString FIndentation;
};
