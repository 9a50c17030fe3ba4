var loadedScript = "script.js";
