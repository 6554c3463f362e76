// What a call raises, as text, so a table of cases can hold the expected message.
#pragma once
#include <functional>

#include <QString>

namespace testenv {
// The message of the Exception the call raises; empty when it raises nothing.
QString MessageLeve(const std::function<void()> &appel);
// "EClasse: message" of the Exception the call raises; empty when it raises nothing.
QString ClasseEtMessageLeve(const std::function<void()> &appel);
}  // namespace testenv
