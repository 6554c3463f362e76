// A parameter file's element read straight from the file's bytes, without building its document:
// building one loads the XML library, which a program that reads a few values before its first
// window (the update client's options) would otherwise pay for at every start. The reading
// vouches only for what it fully checks: the plain form the program writes (UTF-8, an optional
// declaration of version 1.0 in UTF-8, ASCII names without prefix, the predefined entities and
// character references, no comment, instruction, CDATA section nor document type), every byte
// of it well formed. Anything else is uncertain, and the document answers as before.
#pragma once
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

// An element's attributes in the file's order: name, value as the parser gives it.
using TAttributsXml = QList<QPair<QString, QString>>;

enum class TLectureSansDocument {
  // A sound file, its root named as asked: the element is there, its attributes given.
  Trouve,
  // A sound file, its root named as asked: the root holds no such element.
  Absent,
  // Anything else: the document must be built to answer (and judges the file).
  Incertain,
};

// The attributes of the root's first child element named AElement (case counts), when the root
// is named ARacine (case ignored, as the parameter files' root is checked).
TLectureSansDocument LireElementSansDocument(QByteArrayView AOctets, QLatin1StringView ARacine,
                                             QStringView AElement, TAttributsXml &AAttributs);

// The value of one attribute (empty when absent, as the document's GetAttribute).
QString ValeurAttribut(const TAttributsXml &AAttributs, QStringView ANom);
