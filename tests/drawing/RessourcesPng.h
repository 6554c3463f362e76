// Resources made by the tests: the bytes are written, compiled by rcc into a binary resource
// file and registered, so that the program's resource lookup finds them by type and name.
#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

// Registers each image, as a PNG, as the RCDATA resource of its name.
void EnregistrerRessourcesPng(const QList<QPair<QString, QImage>> &AImages);
// Registers each byte array as the resource of its name and of type AType.
void EnregistrerRessources(const QString &AType, const QList<QPair<QString, QByteArray>> &AOctets);
// The image encoded in that format ("PNG", "JPG", "BMP").
QByteArray OctetsImage(const QImage &AImage, const char *AFormat);
