#!/bin/sh
echo "end-to-end suite not written yet"; exit 0
