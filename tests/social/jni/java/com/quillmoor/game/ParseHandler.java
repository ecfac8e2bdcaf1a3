package com.quillmoor.game;

/** Stands in for the game's backend handler: records the game's calls, declares its natives. */
public class ParseHandler {
    static {
        System.loadLibrary("quillmoor");
    }

    public static void updateDataOnParse() {
        HostRecord.add("ParseHandler.updateDataOnParse");
    }

    public static void sendLifeRequest(String ids) {
        HostRecord.add("ParseHandler.sendLifeRequest", ids);
    }

    public static void getLifeRequests() {
        HostRecord.add("ParseHandler.getLifeRequests");
    }

    public static void acceptLifeRequest(String ids) {
        HostRecord.add("ParseHandler.acceptLifeRequest", ids);
    }

    public static void getAcceptedLives() {
        HostRecord.add("ParseHandler.getAcceptedLives");
    }

    public static void userUsedLives(String ids) {
        HostRecord.add("ParseHandler.userUsedLives", ids);
    }

    public static void acknowledgeLives(String ids) {
        HostRecord.add("ParseHandler.acknowledgeLives", ids);
    }

    public static void getStageResults(int stage) {
        HostRecord.add("ParseHandler.getStageResults", stage);
    }

    public static void getLevelResults(String stage, String level) {
        HostRecord.add("ParseHandler.getLevelResults", stage, level);
    }

    static native void onRequestSent(int status);
    static native void onRequestListAchieved(String ids, String names);
    static native void onRequestAccepted(int status);
    static native void onAcceptedLivesAchieved(String ids, String names);
    static native void onLivesUsed(int status);
    static native void onStageResultsAchieved(int flag, String socialId, String name, String score);
    static native void onLevelResultsAchieved(int flag, String socialId, String name, String score);
    static native void onImageDownloaed(String path);

    static native String getStageString();
    static native String getStarsString();
    static native String getLevelString();
    static native String getPowerupString();
    static native String getSingleLevelString(int stage);
    static native void saveSingleLevelData(String data, int stage);
    static native void saveUserStars(String data);
    static native void saveLevelData(String data);
    static native void saveStageData(String data);
    static native void savePowerupData(String data);
    static native String getBestStars(String cloud);
    static native String getBestStages(String cloud);
    static native String getBestLevels(String cloud);
    static native String getBestPowerups(String cloud);
}
