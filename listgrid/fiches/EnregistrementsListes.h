// The start-up of the object-store and list units: the type-indexed tables the store looks a
// field's type up in (comparers, serialisers, string representations), the drawn controls'
// classes the grid finds and removes by class, and the class-wide comparers of the selection
// list's records. Each step acts once however often the start-up runs; the end releases what the
// start-up set, in reverse order. Main thread, before the first list or store object.
#pragma once

// Idempotent: a second call changes nothing.
void EnregistrerUnitesListes();
// The end of the program: the selection list's comparers are released (a list of their records
// used afterwards raises "Initialisation manquante"); a later start-up sets them again.
void LibererUnitesListes();
