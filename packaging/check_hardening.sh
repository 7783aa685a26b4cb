#!/usr/bin/env bash
# Checks from its ELF headers alone that a program is hardened as Debian's packaged programs
# are: position-independent (a DYN file with an interpreter), relocations read-only after start
# (a GNU_RELRO segment) and bound at start (BIND_NOW), the stack protector and fortified C
# library calls linked in, and no .comment section naming the compiler. Prints each fault;
# status 1 when there is one. Usage: packaging/check_hardening.sh PROGRAM
set -euo pipefail
program=$1
[ -f "$program" ] || {
    echo "check_hardening.sh: no file $program" >&2
    exit 2
}
failed=0
complain() {
    echo "check_hardening.sh: $program: $*" >&2
    failed=1
}

elf=$(LC_ALL=C readelf -hlSdW --dyn-syms "$program" 2>/dev/null) || {
    echo "check_hardening.sh: $program is no ELF file" >&2
    exit 2
}
if ! grep -Eq '^ +Type: +DYN' <<<"$elf" || ! grep -Eq '^ +INTERP ' <<<"$elf"; then
    complain "not a position-independent executable"
fi
grep -Eq '^ +GNU_RELRO ' <<<"$elf" || complain "no read-only relocations (GNU_RELRO)"
grep -Eq '\((FLAGS|FLAGS_1)\) +.*\b(BIND_NOW|NOW)\b' <<<"$elf" ||
    complain "symbols not bound at start (BIND_NOW)"
grep -Eq ' __stack_chk_fail(@|$)' <<<"$elf" || complain "no stack protector (__stack_chk_fail)"
grep -Eq ' __[a-z0-9_]+_chk(@|$)' <<<"$elf" || complain "no fortified C library call (__*_chk)"
grep -Eq '\] \.comment ' <<<"$elf" && complain "a .comment section"
exit $failed
