// Holds the precompiled header that every widget test reuses; it has no code of its own.
