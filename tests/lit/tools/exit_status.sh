#!/usr/bin/env bash
# Runs the command given, then prints its exit status as "exit N"; always succeeds.
"$@"
echo "exit $?"
