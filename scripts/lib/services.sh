# Sourced by scripts/test and scripts/run: starts the private services the app and
# its tests talk to, in a private runtime folder, and stops exactly those, by
# process id, when the calling script exits.
#   a D-Bus session bus, PulseAudio with a 48 kHz null sink, an Xvfb display, and
#   a Secret Service (gnome-keyring) on that bus.

corv_pids=()
corv_runtime=$(mktemp -d /tmp/corvintale-run.XXXXXX)
chmod 700 "$corv_runtime"

corv_stop_services() {
  local pid
  for pid in "${corv_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${corv_pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$corv_runtime"
}
trap corv_stop_services EXIT
# A signal ends the script through exit, so the EXIT trap stops what we started.
trap 'exit 130' INT
trap 'exit 143' TERM

export XDG_RUNTIME_DIR=$corv_runtime
export XDG_CONFIG_HOME=$corv_runtime/config
export XDG_DATA_HOME=$corv_runtime/data
export XDG_CACHE_HOME=$corv_runtime/cache
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"

# D-Bus first: without a bus address QtDBus would autolaunch daemons that outlive us.
corv_start_dbus() {
  local out
  out=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
  export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$out")
  corv_pids+=("$(sed -n 2p <<<"$out")")
}

# A Secret Service on the private bus: gnome-keyring with a login keyring that is
# created and unlocked with a throw-away password, in the private data folder.
# Without it the bus would activate a locked keyring that waits for a prompt.
corv_start_keyring() {
  gnome-keyring-daemon --foreground --unlock --components=secrets < <(echo -n corvintale) >/dev/null 2>&1 &
  corv_pids+=("$!")
  local i
  for i in $(seq 50); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
      string:org.freedesktop.secrets 2>/dev/null | grep -q true && break
    sleep 0.1
  done
}

# norewinds=1: without it the null sink runs slower than real time.
corv_start_pulse() {
  pulseaudio --daemonize=yes --exit-idle-time=-1 -n --disallow-exit \
    --load="module-null-sink sink_name=nullsink rate=48000 channels=2 norewinds=1" \
    --load=module-native-protocol-unix --log-target=file:"$corv_runtime/pulse.log" 2>/dev/null
  local i
  for i in $(seq 50); do
    [ -s "$XDG_RUNTIME_DIR/pulse/pid" ] && pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  corv_pids+=("$(cat "$XDG_RUNTIME_DIR/pulse/pid")")
  pactl set-default-sink nullsink
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
}

corv_start_xvfb() {
  local fifo=$corv_runtime/display
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  corv_pids+=("$!")
  local n
  read -r n <"$fifo"
  export DISPLAY=:$n
}
