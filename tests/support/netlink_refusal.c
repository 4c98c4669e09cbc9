// Loaded with LD_PRELOAD into a test's process (and so into the programs it
// starts), this stands in for a sandbox or container policy, or a kernel,
// that does not let a program ask for the machine's sockets through
// sock_diag. ZORVEK_NETLINK_REFUSAL says how it is refused:
//   eperm, eafnosupport  socket(AF_NETLINK, ..., NETLINK_SOCK_DIAG) fails
//                        with that error, as a seccomp policy makes it;
//   enoent               the socket is made, and every answer read from it
//                        is a dump that ends in -ENOENT, as a kernel without
//                        tcp_diag answers;
//   interrupted          the kernel's own answers, each message flagged
//                        NLM_F_DUMP_INTR, as when the table changes under
//                        every dump.
// Without it, or with another value, nothing changes.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

enum Refusal { kNone, kSocketFails, kDumpEndsInNoEntry, kDumpInterrupted };

static enum Refusal Mode(int* socketError) {
  const char* mode = getenv("ZORVEK_NETLINK_REFUSAL");
  if (mode == NULL) return kNone;
  if (strcmp(mode, "eperm") == 0) {
    *socketError = EPERM;
    return kSocketFails;
  }
  if (strcmp(mode, "eafnosupport") == 0) {
    *socketError = EAFNOSUPPORT;
    return kSocketFails;
  }
  if (strcmp(mode, "enoent") == 0) return kDumpEndsInNoEntry;
  if (strcmp(mode, "interrupted") == 0) return kDumpInterrupted;
  return kNone;
}

// The next definition of `name` (libc's), looked up once. POSIX has dlsym's
// result taken as a function pointer through a data pointer's bytes.
#define REAL(name)                                           \
  static __typeof__(&name) real_##name;                      \
  if (real_##name == NULL) {                                 \
    void* found = dlsym(RTLD_NEXT, #name);                   \
    memcpy(&real_##name, &found, sizeof found);              \
  }

// The descriptors that are sock_diag sockets now.
#define kTracked 65536
static unsigned char diagSockets[kTracked];

static int IsDiagSocket(int fd) {
  return fd >= 0 && fd < kTracked && __atomic_load_n(&diagSockets[fd], __ATOMIC_SEQ_CST);
}

static void Track(int fd, unsigned char diag) {
  if (fd >= 0 && fd < kTracked) __atomic_store_n(&diagSockets[fd], diag, __ATOMIC_SEQ_CST);
}

int socket(int domain, int type, int protocol) {
  REAL(socket);
  int socketError = 0;
  const int diag = domain == AF_NETLINK && protocol == NETLINK_SOCK_DIAG;
  if (diag && Mode(&socketError) == kSocketFails) {
    errno = socketError;
    return -1;
  }
  int fd = real_socket(domain, type, protocol);
  Track(fd, (unsigned char)diag);
  return fd;
}

int close(int fd) {
  REAL(close);
  Track(fd, 0);
  return real_close(fd);
}

// Puts the dump's end with -ENOENT in place of what the kernel said.
static ssize_t EndInNoEntry(void* buffer, size_t length) {
  struct {
    struct nlmsghdr header;
    int error;
  } done;
  memset(&done, 0, sizeof done);
  done.header.nlmsg_len = NLMSG_LENGTH(sizeof done.error);
  done.header.nlmsg_type = NLMSG_DONE;
  done.header.nlmsg_flags = NLM_F_MULTI;
  done.error = -ENOENT;
  size_t size = length < sizeof done ? length : sizeof done;
  memcpy(buffer, &done, size);
  return (ssize_t)size;
}

static void FlagInterrupted(void* buffer, ssize_t length) {
  int left = (int)length;
  for (struct nlmsghdr* header = buffer; NLMSG_OK(header, left); header = NLMSG_NEXT(header, left)) {
    header->nlmsg_flags |= NLM_F_DUMP_INTR;
  }
}

// What the kernel answered on `fd` (`got` bytes in `buffer`), as the policy
// lets it through.
static ssize_t Answer(int fd, void* buffer, size_t length, ssize_t got) {
  int socketError = 0;
  if (got < 0 || !IsDiagSocket(fd)) return got;
  switch (Mode(&socketError)) {
    case kDumpEndsInNoEntry:
      return EndInNoEntry(buffer, length);
    case kDumpInterrupted:
      FlagInterrupted(buffer, got);
      return got;
    default:
      return got;
  }
}

ssize_t recv(int fd, void* buffer, size_t length, int flags) {
  REAL(recv);
  return Answer(fd, buffer, length, real_recv(fd, buffer, length, flags));
}

ssize_t recvfrom(int fd, void* restrict buffer, size_t length, int flags, __SOCKADDR_ARG from,
                 socklen_t* restrict fromLength) {
  REAL(recvfrom);
  return Answer(fd, buffer, length, real_recvfrom(fd, buffer, length, flags, from, fromLength));
}

ssize_t read(int fd, void* buffer, size_t length) {
  REAL(read);
  return Answer(fd, buffer, length, real_read(fd, buffer, length));
}

// A message read into more than one buffer is not expected here: only the
// first is changed.
ssize_t recvmsg(int fd, struct msghdr* message, int flags) {
  REAL(recvmsg);
  ssize_t got = real_recvmsg(fd, message, flags);
  if (message->msg_iovlen == 0) return got;
  ssize_t first = got > (ssize_t)message->msg_iov[0].iov_len ? (ssize_t)message->msg_iov[0].iov_len : got;
  ssize_t answered = Answer(fd, message->msg_iov[0].iov_base, message->msg_iov[0].iov_len, first);
  return answered == first ? got : answered;
}
