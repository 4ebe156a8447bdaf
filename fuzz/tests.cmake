# Bounded fuzz runs, registered in the main tree: corv_fuzz_test(<name> <room> <runs>)
corv_fuzz_test(player_feed media 300000)
