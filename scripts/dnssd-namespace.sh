#!/bin/sh
# Runs a command beside a real DNS-SD daemon, cut off from every network but
# its own. Start it inside fresh network and mount namespaces:
#
#   unshare --net --mount sh scripts/dnssd-namespace.sh [--no-daemon] command...
#
# It mounts a private /run, joins a veth pair (192.0.2.1/24 and 192.0.2.2/24,
# multicast on), starts a system D-Bus of its own and avahi-daemon on the
# first veth end only, publishes two "_orvo._tcp" services (one with a
# non-ASCII name) and runs the command. With --no-daemon it runs the command
# with the private /run and no bus or daemon at all.
#
# Exit 77: the namespace could not be set up (reason on stderr); 1: the bus,
# the daemon or the services did not come up; otherwise the command's own
# exit status. Everything started here ends with the script.
set -u

refuse() {
    echo "dnssd-namespace: $*" >&2
    exit 77
}
die() {
    echo "dnssd-namespace: $*" >&2
    exit 1
}

mode=daemon
if [ "${1:-}" = "--no-daemon" ]; then
    mode=none
    shift
fi
[ $# -gt 0 ] || die "no command given"

# A veth pair only exists in a network namespace of our own: never touch the
# machine's network.
[ "$(ip -o link show | grep -vc ': lo:')" -eq 0 ] ||
    die "not inside a fresh network namespace (run under unshare --net --mount)"

mount --make-rprivate / 2>/dev/null
mount -t tmpfs -o mode=755 kestova-run /run || refuse "cannot mount a private /run"
mkdir -p /run/dbus /run/avahi-daemon

ip link set lo up || refuse "cannot bring up the loopback interface"
if [ "$mode" = none ]; then
    "$@"
    exit $?
fi

ip link add kv0 type veth peer name kv1 || refuse "cannot make a veth pair"
ip addr add 192.0.2.1/24 dev kv0 && ip addr add 192.0.2.2/24 dev kv1 ||
    refuse "cannot give the veth pair its addresses"
ip link set kv0 multicast on up && ip link set kv1 multicast on up ||
    refuse "cannot bring up the veth pair"

work=$(mktemp -d) || die "cannot make a work folder"
pids=""
cleanup() {
    for pid in $pids; do
        kill "$pid" 2>/dev/null
    done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' INT TERM

for tool in dbus-daemon avahi-daemon avahi-publish; do
    command -v "$tool" >/dev/null || die "$tool is not installed (scripts/packages.txt)"
done

dbus-daemon --system --nofork --nopidfile >"$work/dbus.log" 2>&1 &
pids="$pids $!"
i=0
until [ -S /run/dbus/system_bus_socket ]; do
    i=$((i + 1))
    [ $i -le 100 ] || die "the system bus did not start: $(cat "$work/dbus.log")"
    sleep 0.05
done

cat >"$work/avahi-daemon.conf" <<EOF
[server]
host-name=kestova-printer
use-ipv4=yes
use-ipv6=no
allow-interfaces=kv0
enable-dbus=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
EOF
avahi-daemon -f "$work/avahi-daemon.conf" --no-drop-root --no-chroot --no-rlimits --no-proc-title \
    >"$work/avahi.log" 2>&1 &
pids="$pids $!"
i=0
until grep -q '^Server startup complete' "$work/avahi.log"; do
    i=$((i + 1))
    [ $i -le 200 ] || die "avahi-daemon did not start: $(cat "$work/avahi.log")"
    sleep 0.05
done

# avahi-publish prints "Established under name ..." once its name is its own.
publish() {
    log="$work/publish-$1.log"
    avahi-publish -s "$2" _orvo._tcp "$3" "sn=$1" >"$log" 2>&1 &
    pids="$pids $!"
}
publish 1 "KARDO Desk" 2121
publish 2 "Zahnlabor Drucker äöü" 2122
i=0
until [ "$(cat "$work"/publish-*.log 2>/dev/null | grep -c '^Established')" -eq 2 ]; do
    i=$((i + 1))
    [ $i -le 200 ] || die "the services were not published: $(cat "$work/avahi.log" "$work"/publish-*.log)"
    sleep 0.05
done

"$@"
