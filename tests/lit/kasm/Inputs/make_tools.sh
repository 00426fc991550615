#!/bin/sh
# make_tools.sh DIR: an installation root DIR whose 56xx/etc holds the two
# stand-in children.
mkdir -p "$1/56xx/etc"
for tool in kmac kcore; do
    cp "$(dirname "$0")/fake_child.sh" "$1/56xx/etc/$tool"
    chmod +x "$1/56xx/etc/$tool"
done
