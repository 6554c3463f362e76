// PNG resources made by the tests: the images are written, compiled by rcc into a binary
// resource file and registered, so that the program's resource lookup finds them by name.
#pragma once
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

// Registers each image as the RCDATA resource of its name.
void EnregistrerRessourcesPng(const QList<QPair<QString, QImage>> &AImages);
