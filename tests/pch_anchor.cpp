// The unit the shared precompiled test header is built for.
