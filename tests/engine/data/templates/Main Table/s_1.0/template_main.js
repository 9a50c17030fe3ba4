var summary = "main";
