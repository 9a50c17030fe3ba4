var fromResource = 1;
