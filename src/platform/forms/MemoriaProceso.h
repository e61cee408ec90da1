#pragma once
// The process's heap, set up once at start before any thread runs. The screens read answers of tens
// of thousands of rows, kept in blocks of a few hundred KB, and free them as the next one comes in: left
// to its defaults, glibc gives that memory back to the system after each answer (a block above its
// mapping threshold is unmapped, a free top of the heap is trimmed) and the next answer faults every
// page in again, which costs more than reading the answer. Raised once here, freed memory stays in the
// heap for the next answer; the process keeps at most the heap its largest answers needed.
namespace tramonta
{

void PrepararMemoriaProceso();

} // namespace tramonta
