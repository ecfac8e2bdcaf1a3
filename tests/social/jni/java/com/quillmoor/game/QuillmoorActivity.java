package com.quillmoor.game;

/** Stands in for the game's activity: records the game's calls, declares its natives. */
public class QuillmoorActivity {
    static {
        System.loadLibrary("quillmoor");
    }

    public static void facebookSignin() {
        HostRecord.add("QuillmoorActivity.facebookSignin");
    }

    public static void facebookSignout() {
        HostRecord.add("QuillmoorActivity.facebookSignout");
    }

    public static void getUserFriends() {
        HostRecord.add("QuillmoorActivity.getUserFriends");
    }

    public static void showProgress() {
        HostRecord.add("QuillmoorActivity.showProgress");
    }

    public static void removeProgress() {
        HostRecord.add("QuillmoorActivity.removeProgress");
    }

    public static void vibrateFor(int seconds) {
        HostRecord.add("QuillmoorActivity.vibrateFor", seconds);
    }

    public static void showInterstitial() {
        HostRecord.add("QuillmoorActivity.showInterstitial");
    }

    public static void loadInAppProducts() {
        HostRecord.add("QuillmoorActivity.loadInAppProducts");
    }

    public static void purchaseInAppProducts(String productId) {
        HostRecord.add("QuillmoorActivity.purchaseInAppProducts", productId);
    }

    public static void acknowledgeInAppPurchase(String orderId) {
        HostRecord.add("QuillmoorActivity.acknowledgeInAppPurchase", orderId);
    }

    static native void onFacebookSignin(int flag);
    static native void onFacebookSignout(int flag);
    static native void onFriendListAchieved(String ids, String names);
    static native void productPurchased(String productId);
    static native void productPurchasedWithOrder(String productId, String orderId);
    static native void productPurchaseFailed();
}
