/* Preloaded by scripts/tsan.sh. Qt asks the kernel whether it offers process
 * file descriptors (waitid with P_PIDFD) and, when it does, starts child
 * processes with a vfork-like clone (CLONE_VM | CLONE_VFORK), in which
 * ThreadSanitizer's runtime stops with a CHECK failure, since the child runs
 * on the parent's thread state. Answering that one question with "not
 * supported" makes Qt start children with fork(), which the runtime follows;
 * every other system call goes on as asked. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <sys/syscall.h>

#define KESTOVA_P_PIDFD 3

typedef long (*SyscallFunction)(long, ...);

long syscall(long number, ...)
{
    va_list more;
    va_start(more, number);
    long a[6];
    for (int i = 0; i < 6; ++i)
        a[i] = va_arg(more, long);
    va_end(more);
    if (number == SYS_waitid && a[0] == KESTOVA_P_PIDFD) {
        errno = EINVAL;
        return -1;
    }
    static SyscallFunction next;
    if (!next)
        next = (SyscallFunction)dlsym(RTLD_NEXT, "syscall");
    return next(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
