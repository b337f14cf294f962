// Exported entries whose whole behaviour is a constant share one body, as the
// export table binds them: the list-header entries and members of the
// separator classes are aliases of these three.
#include "tintex/separation.h"
#include "tintex/tintex.h"

extern "C" {

int32_t KaAnswerFalse(void) { return 0; }
int32_t KaAnswerTrue(void) { return 0xFF; }
int32_t KaNotAvailable(void) { return 2; }

int32_t KaListGetHeader(void) __attribute__((alias("KaAnswerFalse")));
int32_t KaListSetHeader(void) __attribute__((alias("KaAnswerFalse")));

}  // extern "C"

#ifdef __ELF__
// A member cannot be declared an alias in C++ (clang refuses it), so the
// assembler binds the decorated names. Every convention of x86-64 leaves the
// arguments to the caller: one body serves members and plain functions alike.
#define TINTEX_SHARED_BODY(symbol, body) asm(".globl " #symbol "\n.type " #symbol ", @function\n.set " #symbol ", " #body)
TINTEX_SHARED_BODY(_ZNK11KaSeparator19GamutCheckAvailableEv, KaAnswerFalse);
TINTEX_SHARED_BODY(_ZNK15KaSepColorSync220GetBackwardIsDefaultEv, KaAnswerFalse);
TINTEX_SHARED_BODY(_ZNK15KaSepColorSync219GetForwardIsDefaultEv, KaAnswerFalse);
TINTEX_SHARED_BODY(_ZN14KaSepPhotoshop9IsProfileEPKc, KaAnswerFalse);
TINTEX_SHARED_BODY(_ZNK15KaSepColorSync219GamutCheckAvailableEv, KaAnswerTrue);
TINTEX_SHARED_BODY(_ZNK11KaSeparator20GetBackwardIsDefaultEv, KaAnswerTrue);
TINTEX_SHARED_BODY(_ZNK11KaSeparator19GetForwardIsDefaultEv, KaAnswerTrue);
TINTEX_SHARED_BODY(_ZN15KaSepColorSync221ForwardPOCESeparationEPK7VuDerevPv, KaNotAvailable);
TINTEX_SHARED_BODY(_ZN15KaSepColorSync222BackwardPOCESeparationEP7VuDerevPKv, KaNotAvailable);
#else
// Elsewhere the members are bodies of their own; the Windows module
// definition binds the plain names.
uint8_t KaSeparator::GamutCheckAvailable() const { return 0; }
uint8_t KaSepColorSync2::GetBackwardIsDefault() const { return 0; }
uint8_t KaSepColorSync2::GetForwardIsDefault() const { return 0; }
uint8_t KaSepPhotoshop::IsProfile(const char*) { return 0; }
uint8_t KaSepColorSync2::GamutCheckAvailable() const { return 0xFF; }
uint8_t KaSeparator::GetBackwardIsDefault() const { return 0xFF; }
uint8_t KaSeparator::GetForwardIsDefault() const { return 0xFF; }
int32_t KaSepColorSync2::ForwardPOCESeparation(const VuDerev*, void*) { return 2; }
int32_t KaSepColorSync2::BackwardPOCESeparation(VuDerev*, const void*) { return 2; }
#endif
