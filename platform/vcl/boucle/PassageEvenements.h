#pragma once
// Qt hands a posted event to its receiver's thread under a lock of its own, which ThreadSanitizer
// does not see (Qt is not instrumented): it would take the receiver's first reads of an event
// made on another thread for a race. The poster publishes the event just before posting it, and
// the receiver takes whatever event it is given before reading it. Nothing outside a
// ThreadSanitizer build. Any thread.

class QEvent;

void PublierEvenementPoste(QEvent *e);
void PrendreEvenementRecu(QEvent *e);
