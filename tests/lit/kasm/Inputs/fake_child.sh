#!/bin/sh
# Stands in for kmac and kcore: prints its name and its arguments, one per
# line; as kcore it creates the file named by FAKE_OBJECT; it exits with
# FAKE_KMAC_STATUS or FAKE_KCORE_STATUS (0 when unset).
name=$(basename "$0")
echo "$name:"
for arg in "$@"; do echo "  [$arg]"; done
if [ "$name" = kcore ]; then
    if [ -n "$FAKE_OBJECT" ]; then : > "$FAKE_OBJECT"; fi
    exit "${FAKE_KCORE_STATUS:-0}"
fi
exit "${FAKE_KMAC_STATUS:-0}"
