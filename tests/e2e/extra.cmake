# The end-to-end tests of imported routes run the data tool beside the program.
add_dependencies(test_e2e aeroscribe-data)
