package com.quillmoor.game;

/** A host whose methods throw, as a host failing inside a call would. */
final class ThrowingHost {
    private ThrowingHost() {}

    public static void getUserFriends() {
        throw new IllegalStateException("no session");
    }

    public static void getStageResults(int stage) {
        throw new IllegalStateException("no session for stage " + stage);
    }
}
