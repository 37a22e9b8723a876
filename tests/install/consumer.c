/* Solves a small formula through the installed IPASIR header and the extension. */
#include <stdio.h>

#include <trevium/trevium.h>

int main(void) {
    void* s = ipasir_init();
    ipasir_add(s, 1);
    ipasir_add(s, 2);
    ipasir_add(s, 0);
    ipasir_assume(s, -1);
    int r = ipasir_solve(s);
    printf("%s %s: %d, x2 = %d\n", ipasir_signature(), trevium_version(), r, ipasir_val(s, 2));
    int ok = r == 10 && ipasir_val(s, 2) == 2;
    ipasir_release(s);
    return ok ? 0 : 1;
}
