package com.quillmoor.game;

/** A host class without any of the host's methods, as an out-of-date host build would be. */
final class EmptyHost {
    private EmptyHost() {}
}
