/* A Unix application of libqlclient: it opens a call-control stream, makes
 * a call between two devices and closes the stream, waiting for each answer
 * by polling the stream's descriptor (acsGetFile) and reading it with
 * acsGetEventPoll.
 *
 *   unix_make_call [serverID [login password [calling called]]]
 */
#include <quillon/libqlclient.h>

#include <poll.h>
#include <stdio.h>
#include <string.h>

/* Waits up to ten seconds for the stream's next event on its descriptor
 * `fd` and reads it. */
static int nextEvent(StreamHandle stream, int fd, const char *what, unsigned char *event, uint16_t room) {
    struct pollfd p;
    EventHeader header;
    uint16_t size = room, pending = 0;
    ResultCode rc;
    p.fd = fd;
    p.events = POLLIN;
    p.revents = 0;
    if (p.fd < 0 || poll(&p, 1, 10000) != 1) {
        printf("%s: nothing arrived\n", what);
        return 0;
    }
    rc = acsGetEventPoll(stream, event, &size, NULL, &pending);
    if (rc != 0) {
        printf("%s: acsGetEventPoll failed with %d\n", what, (int)rc);
        return 0;
    }
    memcpy(&header, event, sizeof header);
    printf("%s: class %u, type %u\n", what, (unsigned)header.messageClass, (unsigned)header.messageType);
    return 1;
}

int main(int argc, char **argv) {
    const char *server = argc > 1 ? argv[1] : "PELMORA#CSTA#CSTA#QSIM";
    const char *login = argc > 3 ? argv[2] : "demo";
    const char *password = argc > 3 ? argv[3] : "demo";
    const char *calling = argc > 5 ? argv[4] : "201";
    const char *called = argc > 5 ? argv[5] : "202";
    unsigned char event[1024];
    StreamHandle stream = 0;
    int fd;
    ResultCode rc = acsOpenStream(&stream, libraryAssigned, 0, cstaStream, server, login, password,
                                  "unix_make_call", 1, "QL1-2", 0, 0, 0, 0, NULL);
    if (rc < 0) {
        printf("acsOpenStream failed with %d\n", (int)rc);
        return 1;
    }
    /* Asked while the stream is open: once the close is sent the stream no
     * longer gives it, but the descriptor serves until the confirmation. */
    fd = acsGetFile(stream);
    if (!nextEvent(stream, fd, "open", event, sizeof event)) return 1;

    rc = cstaMakeCall(stream, 0, calling, called, NULL);
    if (rc < 0) {
        printf("cstaMakeCall failed with %d\n", (int)rc);
        return 1;
    }
    if (!nextEvent(stream, fd, "make call", event, sizeof event)) return 1;

    rc = acsCloseStream(stream, 0, NULL);
    if (rc < 0) {
        printf("acsCloseStream failed with %d\n", (int)rc);
        return 1;
    }
    return nextEvent(stream, fd, "close", event, sizeof event) ? 0 : 1;
}
